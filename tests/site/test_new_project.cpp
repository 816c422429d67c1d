// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of creating a project, without any window.
#include "new_project.h"

#include "project_database.h"
#include "project_fixture.h"
#include "scripted_prompter.h"
#include "site_messages.h"
#include "utf8_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

namespace {

} // namespace

// Exercises project creation from its single steps up to the whole. The first tests check the name
// and the folder, then the copying of the template and the opening of that copy with its first
// record. The last one runs createProject, which may ask before it goes on, with scripted answers
// in place of a user. Most tests work in a temporary folder of their own and compare its file list
// afterwards, so that a leftover or missing file shows as a failure.
class NewProjectTest : public QObject {
    Q_OBJECT
private:
    static QStringList entries(const QString& folder)
    {
        // Hidden files are included, so a temporary file with a leading dot would show up too.
        // Sorting by name lets the callers compare whole lists.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private Q_SLOTS:
    void nameMustEndInQph_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "/a/新規.qph" << true;
        QTest::newRow("upper case") << "/a/SITE.QPH" << true;
        QTest::newRow("the index page") << "/a/index.htm" << false;
        QTest::newRow("a page file") << "/a/qph00000.htm" << false;
        QTest::newRow("no extension") << "/a/site" << false;
        QTest::newRow("qph inside the name") << "/a/site.qph.htm" << false;
        QTest::newRow("only the extension") << "/a/.qph" << false;
        // The extension has to belong to the last part of the path; one on the folder does not
        // count.
        QTest::newRow("qph folder") << "/a.qph/site" << false;
    }
    void nameMustEndInQph()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        const Result<void> checked = checkNewProjectName(path);
        QCOMPARE(checked.ok(), accepted);
        if (!accepted)
            QCOMPARE(checked.error(), QString::fromUtf8(msg::kNotAProjectName));
    }

    void folderMustHoldNoProject_data()
    {
        // The three forms of this column lead to different setups: an empty string leaves the
        // folder empty, a name creates that file, and "-" points the check at a subfolder that is
        // never made.
        QTest::addColumn<QString>("present"); // a file in the folder; "-" for no folder at all
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("other files") << "index.htm" << true;
        // A name with a leading dot does not count as a project here, although it ends in .qph.
        QTest::newRow("hidden project") << ".old.qph" << true;
        QTest::newRow("a project") << "site.qph" << false;
        QTest::newRow("upper case") << "SITE.QPH" << false;
        QTest::newRow("missing folder") << "-" << false;
    }
    void folderMustHoldNoProject()
    {
        QFETCH(QString, present);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QString folder = dir.path() + QLatin1Char('/');
        if (present == QLatin1String("-"))
            folder += QStringLiteral("gone/");
        else if (!present.isEmpty())
            QVERIFY(fixture::writeBytes(folder + present, "x"));
        const Result<void> checked = checkFolderHasNoProject(folder);
        QCOMPARE(checked.ok(), accepted);
        if (!accepted)
            QCOMPARE(checked.error(), QString::fromUtf8(msg::kFolderHasProject));
    }

    void templateCopyReplacesInOneStep()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.qph"));
        // The target exists beforehand, so the copy has to replace a file and not merely create
        // one.
        QVERIFY(fixture::writeBytes(path, "overwrite me"));
        QVERIFY(copyTemplateTo(fixture::templatePath(), path));
        QCOMPARE(fixture::readBytes(path), fixture::readBytes(fixture::templatePath()));
        // The target must be the sole file left, so a helper file used during the copy may not
        // stay behind.
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("site.qph")});

        // Kept to show that a copy failing on its source leaves the existing project byte for byte
        // as it was.
        const QByteArray before = fixture::readBytes(path);
        const Result<void> missing =
            copyTemplateTo(dir.filePath(QStringLiteral("missing.qpa")), path);
        QVERIFY(!missing);
        QCOMPARE(missing.error(), QString::fromUtf8("ファイルまたはフォルダが見つかりません"));
        QCOMPARE(fixture::readBytes(path), before);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("site.qph")});

        // A name longer than the file system takes fails with the system's reason alone.
        const Result<void> tooLong =
            copyTemplateTo(fixture::templatePath(),
                           dir.filePath(QString(300, QLatin1Char('a')) + QStringLiteral(".qph")));
        // The name has 304 characters, 300 letters and the extension, above the 255 bytes that
        // common file systems allow for one name. The folder must list the earlier project alone
        // afterwards.
        QVERIFY(!tooLong);
        QCOMPARE(tooLong.error(), QString::fromUtf8("ファイル名が長すぎます"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("site.qph")});
    }

    // An installed template is read-only; the project copied from it takes commits.
    void aReadOnlyTemplateGivesAWritableProject()
    {
        QTemporaryDir dir;
        const QString readOnly = dir.filePath(QStringLiteral("q_pkphtm.qpa"));
        QVERIFY(QFile::copy(fixture::templatePath(), readOnly));
        // QFile::copy carries permissions over to the new file, so a plain copy of this template
        // would be read-only as well.
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup));
        const QString path = dir.filePath(QStringLiteral("site.qph"));

        QVERIFY(copyTemplateTo(readOnly, path));

        QVERIFY(QFileInfo(path).isWritable());
        QCOMPARE(entries(dir.path()),
                 (QStringList{QStringLiteral("q_pkphtm.qpa"), QStringLiteral("site.qph")}));
    }

    void openedCopyGetsItsFirstRecord()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString path = folder + QStringLiteral("site.qph");
        QVERIFY(copyTemplateTo(fixture::templatePath(), path));
        ProjectDatabase db;

        const Result<void> opened = openNewProject(db, path, folder);

        QVERIFY2(opened, qPrintable(opened.error()));
        QVERIFY(db.isOpen());
        const auto record = db.readMainRecord();
        QVERIFY(record);
        // The record holds the full path in fileName and the folder, with its closing slash, in
        // filePath.
        QCOMPARE(record->fileName, path);
        QCOMPARE(record->filePath, folder);
        QCOMPARE(record->htmlCounter, 0);
        QVERIFY(db.readPages()->empty());
    }

    // A copy that refuses its first record is no project: it is closed and removed.
    void failedFirstRecordLeavesNothing_data()
    {
        QTest::addColumn<QString>("sql");
        // A check no row passes, as a full disk would refuse the write.
        QTest::newRow("record refused")
            << "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = substr(sql, 1, "
               "length(sql) - 1) || ', CONSTRAINT \"database or disk is full\" CHECK (0))' "
               "WHERE name = 't_Main'";
        // The file stays a valid SQLite database but lacks one view, so the failure comes from its
        // contents and not from an unreadable file.
        QTest::newRow("not a project") << "DROP VIEW q_Body";
    }
    void failedFirstRecordLeavesNothing()
    {
        QFETCH(QString, sql);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString path = folder + QStringLiteral("site.qph");
        QVERIFY(copyTemplateTo(fixture::templatePath(), path));
        // Damages the copy before it is opened. In the first case writable_schema permits editing
        // the stored CREATE TABLE text: substr drops its closing parenthesis, then a constraint
        // and a new parenthesis are appended. CHECK (0) is false for each row written, and SQLite
        // puts the constraint's name into its error message.
        QVERIFY(fixture::execSql(path, sql));
        ProjectDatabase db;

        const Result<void> opened = openNewProject(db, path, folder);

        QVERIFY(!opened);
        QVERIFY(!opened.error().isEmpty());
        QVERIFY(!db.isOpen());
        // The copied project was the one file in the folder, so an empty list proves that
        // openNewProject removed it.
        QCOMPARE(entries(dir.path()), QStringList());
    }

    // A folder holding files the new site would write over asks first, naming them; only Yes
    // goes on, and anything else leaves the folder as it was.
    void replacingSiteFilesIsAsked_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("asked"); // empty: no question
        // Near misses of a page name: qph0001.htm has four digits instead of five, and
        // qph00001.html has another extension. No question is expected, so the Yes in this row is
        // never queued.
        QTest::newRow("nothing of a site")
            << QStringList{"memo.txt", "qph0001.htm", "qph00001.html"} << int(AnswerYes)
            << QString();
        QTest::newRow("index.htm, No")
            << QStringList{"index.htm"} << int(AnswerNo)
            << u8("このフォルダには index.htm があります。新しいサイトで置き換えますか");
        // AnswerNone has to end like No: without a clear Yes nothing is created.
        QTest::newRow("no box could be shown")
            << QStringList{"index.htm"} << int(AnswerNone)
            << u8("このフォルダには index.htm があります。新しいサイトで置き換えますか");
        // The files are given out of order to show the order in the question: index.htm first,
        // then the pages sorted by name, each in its own spelling.
        QTest::newRow("pages in any case, Yes")
            << QStringList{"QPH00003.HTM", "qph00000.htm", "index.htm"} << int(AnswerYes)
            << u8("このフォルダには index.htm、QPH00003.HTM、qph00000.htm があります。"
                  "新しいサイトで置き換えますか");
        // Seven files are present; the question names five and counts the other 7 - 5 = 2.
        QTest::newRow("many pages")
            << QStringList{"qph00000.htm", "qph00001.htm", "qph00002.htm", "qph00003.htm",
                           "qph00004.htm", "qph00005.htm", "qph00006.htm"}
            << int(AnswerNo)
            << u8("このフォルダには qph00000.htm、qph00001.htm、qph00002.htm、qph00003.htm、"
                  "qph00004.htm ほか 2 個のファイル があります。新しいサイトで置き換えますか");
    }
    void replacingSiteFilesIsAsked()
    {
        QFETCH(QStringList, files);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        QTemporaryDir dir;
        for (const QString& name : files)
            QVERIFY(fixture::writeBytes(dir.filePath(name), "theirs"));
        const QStringList before = entries(dir.path());
        ProjectDatabase db;
        ScriptedPrompter prompter;
        // An answer is queued just for the rows that expect a question.
        if (!asked.isEmpty())
            prompter.queueAnswers({Answer(answer)});

        const bool created = createProject(db, prompter, fixture::templatePath(),
                                           dir.filePath(QStringLiteral("site.qph")), {});

        QCOMPARE(prompter.prompts,
                 asked.isEmpty() ? QStringList() : QStringList{QStringLiteral("QN:") + asked});
        // Creation goes ahead when there was nothing to ask or the answer was Yes.
        QCOMPARE(created, asked.isEmpty() || answer == AnswerYes);
        db.close();
        if (!created)
            QCOMPARE(entries(dir.path()), before);
        // This holds after a Yes as well: createProject itself leaves the old site files
        // untouched, even though the question speaks of replacing them.
        for (const QString& name : files)
            QCOMPARE(fixture::readBytes(dir.filePath(name)), QByteArray("theirs"));
    }
};

QTEST_GUILESS_MAIN(NewProjectTest)
#include "test_new_project.moc"
