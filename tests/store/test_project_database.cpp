// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_database.h"

#include "file_image.h"
#include "project_fixture.h"
#include "store_messages.h"
#include "unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <sys/stat.h>

using namespace pkp;

// The tests share one temporary folder that is not emptied between them, so each test function
// uses file names of its own. Most follow the same course: prepare a file through the fixture,
// open it with ProjectDatabase, then check the result. Where a file is refused, its bytes are
// compared with a copy taken before the open.
class ProjectDatabaseTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void opensAProjectAndReadsItsRecord()
    {
        fixture::ProjectSetup setup;
        setup.mainTitle = QStringLiteral("表題");
        setup.htmlCounter = 12;
        setup.color = 5;
        setup.editLinkPosition = 3;
        QVERIFY(fixture::makeProject(path("a.qph"), setup));
        ProjectDatabase db;
        const auto opened = db.open(path("a.qph"));
        QVERIFY2(opened, qPrintable(opened.error()));
        const auto record = db.readMainRecord();
        QVERIFY(record);
        QVERIFY(record->hasStamp);
        // Compared as floats, because 1.24f widened to double differs from the double 1.24.
        QCOMPARE(float(record->aplVersion), 1.24f);
        QCOMPARE(record->mainTitle, QStringLiteral("表題"));
        QCOMPARE(record->htmlCounter, 12);
        QCOMPARE(record->color, 5);
        QCOMPARE(record->editLinkPosition, 3);
    }

    // The rows go in with the keys 3, 1, 2 and must come back as 1, 2, 3, so insertion order
    // cannot pass for the right answer. One row is inserted through q_Body, which is a view;
    // SQLite accepts that when the view has an INSTEAD OF trigger.
    void pagesComeBackInSortingKeyOrder()
    {
        QVERIFY(fixture::makeProject(path("order.qph")));
        QVERIFY(fixture::execSql(
            path("order.qph"),
            QStringLiteral("INSERT INTO t_Body VALUES (3, 'C', 'qph00002.htm', 3);"
                           "INSERT INTO t_Body VALUES (1, 'A', 'qph00000.htm', 1);"
                           "INSERT INTO q_Body VALUES (2, 'B', 'qph00001.htm', 2);")));
        ProjectDatabase db;
        QVERIFY(db.open(path("order.qph")));
        const std::vector<PageRow> expected = {
            {"A", "qph00000.htm", 1}, {"B", "qph00001.htm", 2}, {"C", "qph00002.htm", 3}};
        QCOMPARE(db.readPages().value(), expected);
    }

    // Null texts read as empty and a null counter as 0, but a null colour or link position reads
    // as 1. A null stamp is reported through hasStamp, so it can be told from a real number.
    void nullFieldsReadAsTheirDefaults()
    {
        QVERIFY(fixture::makeProject(path("nulls.qph")));
        QVERIFY(fixture::execSql(
            path("nulls.qph"),
            QStringLiteral("UPDATE t_Main SET AplVersion = NULL, MainTitle = NULL, BackName = "
                           "NULL, BackURL = NULL, "
                           "HtmlCounter = NULL, Color = NULL, EditLinkPosition = NULL;"
                           "INSERT INTO t_Body VALUES (1, NULL, NULL, NULL);"
                           "INSERT INTO t_Body VALUES (NULL, 'late', 'x.htm', 4);")));
        ProjectDatabase db;
        QVERIFY(db.open(path("nulls.qph")));
        const MainRecord record = *db.readMainRecord();
        QVERIFY(!record.hasStamp);
        QCOMPARE(record.mainTitle, QString());
        QCOMPARE(record.htmlCounter, 0);
        QCOMPARE(record.color, 1);
        QCOMPARE(record.editLinkPosition, 1);
        const std::vector<PageRow> pages = db.readPages().value();
        QCOMPARE(pages.size(), std::size_t(2));
        // One of the two rows has a null sorting key. The test leaves open which of them comes
        // first and asks only that both are there with the right values.
        QVERIFY(pages[0] == (PageRow{"late", "x.htm", 4}) ||
                pages[1] == (PageRow{"late", "x.htm", 4}));
        QVERIFY(pages[0] == (PageRow{"", "", 1}) || pages[1] == (PageRow{"", "", 1}));
    }

    void refusesWhatIsNoProject_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("missing file")
            << QByteArray("missing")
            << QStringLiteral("ファイルを開けません (ファイルまたはフォルダが見つかりません)");
        QTest::newRow("text file")
            << QByteArray("text") << QStringLiteral("データベースファイルではありません");
        QTest::newRow("empty database")
            << QByteArray("emptydb") << QStringLiteral("プロジェクトファイルではありません");
        QTest::newRow("no t_Main record")
            << QByteArray("norecord") << QStringLiteral("プロジェクトファイルではありません");
        QTest::newRow("no q_Body")
            << QByteArray("noquery") << QStringLiteral("プロジェクトファイルではありません");
        QTest::newRow("q_Body without Color")
            << QByteArray("narrowquery") << QStringLiteral("プロジェクトファイルではありません");
        // The empty text means that no particular wording is required here; the error must merely
        // not be empty.
        QTest::newRow("damaged header") << QByteArray("damaged") << QString();
    }
    void refusesWhatIsNoProject()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QString, errorPart);
        const QString file = path("bad.qph");
        // The data rows share one file name, so what the previous row left behind has to go. The
        // "missing" case has no branch below and depends on this removal.
        QFile::remove(file);
        if (setup == "text") {
            // The line is 29 bytes in UTF-8, so 200 of them make 5,800 bytes, far more than
            // SQLite's 100-byte file header. The refusal is thus about the content and not about a
            // file that is too short.
            QVERIFY(fixture::writeBytes(file, QByteArray("これはテキストです\r\n").repeated(200)));
        } else if (setup == "emptydb") {
            QVERIFY(fixture::execSql(file, QStringLiteral("CREATE TABLE other (x)")));
        } else if (setup == "norecord") {
            // The bare template stands for a project whose t_Main has no record yet.
            QVERIFY(QFile::copy(fixture::templatePath(), file));
        } else if (setup == "noquery") {
            QVERIFY(fixture::makeProject(file));
            QVERIFY(fixture::execSql(file, QStringLiteral("DROP VIEW q_Body")));
        } else if (setup == "narrowquery") {
            QVERIFY(fixture::makeProject(file));
            // The view exists under the right name but lacks a column, so checking for the name
            // alone would not be enough to refuse this file.
            QVERIFY(fixture::execSql(
                file, QStringLiteral("DROP VIEW q_Body; CREATE VIEW q_Body AS SELECT "
                                     "SortingKey, SubTitle, FileName FROM t_Body")));
        } else if (setup == "damaged") {
            QVERIFY(fixture::makeProject(file));
            QByteArray bytes = fixture::readBytes(file);
            // The first 16 bytes, SQLite's signature, stay intact. The file still starts like a
            // database, unlike the text file above.
            bytes.replace(16, 8, QByteArray(8, '\xff')); // page size and format bytes
            QVERIFY(fixture::writeBytes(file, bytes));
        }
        const QByteArray before = fixture::readBytes(file);
        ProjectDatabase db;
        const auto opened = db.open(file);
        QVERIFY(!opened);
        QVERIFY(!db.isOpen());
        QVERIFY(!opened.error().isEmpty());
        if (!errorPart.isEmpty())
            QVERIFY2(opened.error().contains(errorPart), qPrintable(opened.error()));
        // A refused file must not be changed, not even by an attempt to open it.
        QCOMPARE(fixture::readBytes(file), before);
        // SQLite can create an absent file when it opens one, so the refusal must also leave no
        // new file behind.
        if (setup == "missing")
            QVERIFY(!QFile::exists(file));
    }

    // A record the engine cannot read refuses the whole file, which stays as it was.
    void refusesDamagedRecords_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<QString>("named");
        const QString pages = QString::fromUtf8(msg::kPagesUnreadable);
        QTest::newRow("page record header") << QByteArray("pageheader") << pages;
        QTest::newRow("page b-tree page") << QByteArray("leaf") << pages;
        QTest::newRow("settings record header")
            << QByteArray("mainheader") << QString::fromUtf8(msg::kMainUnreadable);
    }
    // Three kinds of damage, each made after the project is complete: one record header in t_Body,
    // a whole leaf page of t_Body, and the record header of t_Main. The open itself must notice
    // each of them, before a caller reads anything.
    void refusesDamagedRecords()
    {
        QFETCH(QByteArray, damage);
        QFETCH(QString, named);
        const QString file = path("damaged.qph");
        fixture::ProjectSetup setup;
        // Damaging a middle leaf needs a table of several leaves. 80 titles of 200 characters take
        // at least 400 bytes each in UTF-8 or UTF-16, so 32,000 bytes or more. For a single
        // damaged record, ten short rows are enough.
        const int count = damage == "leaf" ? 80 : 10;
        for (int i = 0; i < count; ++i) {
            // Long titles spread 80 pages over several leaves of the b-tree.
            const QString title = damage == "leaf" ? QString(200, QChar(0x3042)) : QString();
            setup.pages.push_back(
                {title + QString::number(i), QStringLiteral("p%1.htm").arg(i), 1});
        }
        QVERIFY(fixture::makeProject(file, setup));
        if (damage == "pageheader")
            QVERIFY(fixture::damageRecordHeader(file, "t_Body", 5, 1));
        else if (damage == "leaf")
            QVERIFY(fixture::damageMiddleLeaf(file, "t_Body"));
        else
            QVERIFY(fixture::damageRecordHeader(file, "t_Main", 1, 5));
        const QByteArray before = fixture::readBytes(file);

        ProjectDatabase db;
        const auto opened = db.open(file);

        QVERIFY(!opened);
        QVERIFY(!db.isOpen());
        const QString& error = opened.error();
        QVERIFY2(error.startsWith(QString::fromUtf8(msg::kDamaged)), qPrintable(error));
        // The message is built in a fixed order: the general damage text at the start, then on a
        // new line the part that could not be read, directly followed by the repair hint.
        QVERIFY2(error.contains(QLatin1Char('\n') + named + QString::fromUtf8(msg::kRepairHint)),
                 qPrintable(error));
        QCOMPARE(fixture::readBytes(file), before);
    }

    // A read that stops part way is an error, never the rows read so far.
    void unreadableRowFailsTheWholeList()
    {
        const QString file = path("overflow.qph");
        fixture::ProjectSetup setup;
        for (int i = 0; i < 120; ++i)
            setup.pages.push_back(
                {QString(200, QChar(0x3042)), QStringLiteral("p%1.htm").arg(i), 1});
        QVERIFY(fixture::makeProject(file, setup));
        // A cache of a few pages, so that reading the list goes back to the disk.
        QVERIFY(fixture::execSql(file, QStringLiteral("PRAGMA default_cache_size = 4")));
        // The page layout is worked out after the last change to the file and before the project
        // is opened and held.
        fixture::FileImage image(fixture::readBytes(file));
        const QList<int> leaves = image.children(fixture::rootPage(file, "t_Body"));
        // With five leaves or more, the middle one has at least two on either side, so some rows
        // can be read before the failure.
        QVERIFY(leaves.size() >= 5);
        const int victim = leaves[leaves.size() / 2];
        ProjectDatabase db;
        // The open has to succeed first. A file damaged beforehand would be refused here, as
        // refusesDamagedRecords shows, and readPages would never be reached.
        QVERIFY(db.open(file));
        // The disk goes bad under the open file.
        QFile disk(file);
        // ReadWrite keeps the existing content; opening with WriteOnly alone would truncate the
        // file.
        QVERIFY(disk.open(QIODevice::ReadWrite));
        QVERIFY(disk.seek(image.headerStart(victim)));
        QCOMPARE(disk.write(QByteArray(64, '\xff')), qint64(64));
        disk.close();

        const auto pages = db.readPages();

        // The rows before the damaged leaf must not come back as a shorter list, because a caller
        // could not tell that from a project with fewer pages.
        QVERIFY(!pages);
        QVERIFY2(pages.error().startsWith(QString::fromUtf8(msg::kDamaged)),
                 qPrintable(pages.error()));
    }

    // A read-only file would open for reading only, and a read-only folder takes no journal:
    // either way every later write would fail.
    void refusesWhatCannotBeWritten_data()
    {
        // The modes are octal. 0444 removes writing from the file while its folder stays writable.
        // 0555 does the reverse: the file itself could be written, but no new file can be created
        // beside it.
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QString>("lead");
        QTest::newRow("read-only file") << QStringLiteral("readonly") << 0444 << 0755
                                        << QString::fromUtf8(msg::kProjectReadOnly);
        QTest::newRow("read-only folder") << QStringLiteral("readonly-folder") << 0666 << 0555
                                          << QString::fromUtf8(msg::kProjectFolderReadOnly);
    }

    void refusesWhatCannotBeWritten()
    {
        QFETCH(QString, folderName);
        QFETCH(int, fileMode);
        QFETCH(int, folderMode);
        QFETCH(QString, lead);
        const QString folder = dir_.filePath(folderName);
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/site.qph");
        QVERIFY(fixture::makeProject(file));
        // QTemporaryDir creates its folder for the owner alone. An ordinary user could not reach
        // the file inside it, and the open would fail for the wrong reason.
        QVERIFY(openToEveryone(QFile::encodeName(dir_.path()).constData()));
        QCOMPARE(chmod(QFile::encodeName(file).constData(), mode_t(fileMode)), 0);
        QCOMPARE(chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        const QByteArray before = fixture::readBytes(file);

        ProjectDatabase db;
        // Declared outside the block, because the result is checked after the unprivileged part
        // has ended.
        Result<void> opened;
        {
            Unprivileged asUser;
            // Root is not bound by file modes, so a process that cannot give up that privilege
            // would open the file. The test is skipped in that case instead of failing.
            if (!asUser.honoursFileModes())
                QSKIP("this process cannot act as an ordinary user");
            opened = db.open(file);
        }
        // The folder's mode is reset before the checks, since a failing QVERIFY leaves the
        // function at once. Entries of a folder without write permission could not be deleted when
        // the temporary folder is cleaned up.
        QVERIFY(openToEveryone(QFile::encodeName(folder).constData()));

        QVERIFY(!opened);
        QVERIFY(!db.isOpen());
        QCOMPARE(opened.error(), lead + file + QLatin1Char(')'));
        QCOMPARE(fixture::readBytes(file), before);
        // The project is still the sole entry, so the refused open left no journal or trial file.
        QCOMPARE(fixture::folderEntries(folder), QStringList{QStringLiteral("site.qph")});
    }

    // The lock must hold against another program, not only another connection.
    void secondProcessIsRefusedWhileTheProjectIsHeld()
    {
        // The test starts its own program again with --try-open, which main answers with exit code
        // 1 for a refused open and 0 for a successful one.
        QVERIFY(fixture::makeProject(path("held.qph")));
        ProjectDatabase db;
        QVERIFY(db.open(path("held.qph")));

        QProcess other;
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--try-open"), path("held.qph")});
        QVERIFY(other.waitForFinished(20000));
        const QString output = QString::fromUtf8(other.readAllStandardOutput());
        QCOMPARE(other.exitCode(), 1);
        QVERIFY2(output.contains(QStringLiteral("ファイルは他のプログラムで使用中です")),
                 qPrintable(output));

        db.close();
        // The same command succeeds once the project is closed. This shows that the first refusal
        // came from the lock and not from the file or the command.
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--try-open"), path("held.qph")});
        QVERIFY(other.waitForFinished(20000));
        QCOMPARE(other.exitCode(), 0);
    }

    void saveStampsTheVersionAndKeepsOneTransaction()
    {
        fixture::ProjectSetup setup;
        // Higher than the stamp that a save writes, so the check for 1.24f below proves that
        // saving sets the stamp even when that lowers it.
        setup.aplVersion = double(1.3f);
        QVERIFY(fixture::makeProject(path("save.qph"), setup));
        ProjectDatabase db;
        QVERIFY(db.open(path("save.qph")));
        MainPageState state;
        state.pages = {{"x", "qph00000.htm", 1}};
        QVERIFY(db.saveProjectRecords(state));
        QCOMPARE(db.readMainRecord()->aplVersion, double(1.24f));
        // A page colour beyond 16 bits is refused by the file, and nothing of the save stays.
        state.mainTitle = QStringLiteral("changed");
        // 70000 lies above 65535, the largest 16-bit value. The bad row is the second page, and
        // the title has changed too, so a save without a common transaction could leave part of
        // the new state behind.
        state.pages.push_back({"y", "qph00001.htm", 70000});
        const auto saved = db.saveProjectRecords(state);
        QVERIFY(!saved);
        QVERIFY(!saved.error().isEmpty());
        // Both values are those of the first save: an empty title and one page.
        QCOMPARE(db.readMainRecord()->mainTitle, QString());
        QCOMPARE(db.readPages()->size(), std::size_t(1));
    }

    // The engine's and the system's English words never reach the user.
    void openErrorsReadAsJapanese_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing folder")
            << QStringLiteral("missing/a.qph")
            << QStringLiteral("ファイルを開けません (ファイルまたはフォルダが見つかりません)");
        // The name has 304 characters, beyond the 255 bytes that common file systems allow for one
        // name.
        QTest::newRow("name too long")
            << QString(300, QLatin1Char('n')) + QStringLiteral(".qph")
            << QStringLiteral("ファイルを開けません (ファイル名が長すぎます)");
        QTest::newRow("not a database")
            << QStringLiteral("text.qph") << QStringLiteral("データベースファイルではありません");
    }
    void openErrorsReadAsJapanese()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        QVERIFY(fixture::writeBytes(path("text.qph"), QByteArray("plain text\r\n").repeated(300)));
        ProjectDatabase db;
        const auto opened = db.open(dir_.filePath(name));
        QVERIFY(!opened);
        // Compared whole and not with contains, so extra text from the engine or the system around
        // the Japanese message would fail the test.
        QCOMPARE(opened.error(), error);
    }
};

// "--try-open path": the second program of the locking test.
int main(int argc, char** argv)
{
    // Handled before QTest::qExec, which would otherwise take --try-open for one of its own
    // arguments. This is why the file has its own main and not one of the QTEST macros.
    if (argc == 3 && std::strcmp(argv[1], "--try-open") == 0) {
        QCoreApplication app(argc, argv);
        ProjectDatabase db;
        const auto opened = db.open(QString::fromLocal8Bit(argv[2]));
        // Written as UTF-8, which is how the parent process decodes the output before it looks for
        // the message.
        std::cout << opened.error().toStdString() << std::endl;
        return opened ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    ProjectDatabaseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_project_database.moc"
