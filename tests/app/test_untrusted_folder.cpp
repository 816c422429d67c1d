// SPDX-License-Identifier: GPL-3.0-or-later
// A site folder prepared by someone else, its names linked to the user's own files elsewhere,
// opened, edited, saved and closed through the real windows: nothing outside it changes.
#include "main_window_harness.h"
#include "scratch_folders.h"
#include "session_script.h"

#include "deploy_messages.h"
#include "kept_page.h"
#include "page_file.h"
#include "site_messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPlainTextEdit>
#include <QTest>

#include <optional>

using namespace pkp;

namespace {

// Every file below `folder` with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, fixture::readBytes(dir.filePath(name)));
    return files;
}

void link(const QString& target, const QString& name)
{
    QFile::remove(name);
    QVERIFY2(QFile::link(target, name), qPrintable(name));
}

} // namespace

class UntrustedFolderTest : public QObject {
    Q_OBJECT
private:
    fixture::ScratchFolders dir_;
    QString outside_; // the user's own files, beside the prepared folder
    QString site_;    // the prepared folder
    QString path_;    // its project file

    QString out(const char* name) const { return outside_ + u'/' + QLatin1String(name); }
    QString inSite(const char* name) const { return site_ + u'/' + QLatin1String(name); }

    // The project lists a page linked out (qph00000.htm), a page linked to another page
    // (qph00001.htm to qph00002.htm) and that page itself; index.htm, the recovery files,
    // the transfer record and the journal are links out.
    void prepareFolder()
    {
        outside_ = dir_.freshFolder();
        site_ = dir_.freshFolder();
        QVERIFY(fixture::writeBytes(out("authorized_keys"), "ssh-ed25519 AAAA the user's key\n"));
        QVERIFY(fixture::writeBytes(out("notes.htm"), "<html>the user's own page</html>\r\n"));
        // Files another program of the user's keeps: a kept page and fields as this program
        // writes them, and an SQLite database.
        QVERIFY(writeKeptPage(out("draft.json"),
                              KeptPage{QStringLiteral("qph00002.htm"), {u8("他人"), u8("文"), 1}}));
        QVERIFY(writeKeptFields(out("fields.json"), {u8("他人の表題"), QString(), QString()}));
        QVERIFY(fixture::makeProject(out("other.sqlite")));
        QVERIFY(fixture::writeBytes(out("journal"), "the user's own journal"));

        fixture::ProjectSetup setup;
        setup.mainTitle = QStringLiteral("Site");
        setup.htmlCounter = 3;
        setup.pages = {{QStringLiteral("外"), pageFileName(0), 1},
                       {QStringLiteral("中"), pageFileName(1), 1},
                       {QStringLiteral("元"), pageFileName(2), 1}};
        path_ = inSite("site.qph");
        const QString& path = path_;
        QVERIFY(fixture::makeProject(path, setup));
        QVERIFY(writePageFile(site_ + u'/', pageFileName(2), QStringLiteral("元"), 1,
                              QStringLiteral("元の本文")));
        link(out("notes.htm"), inSite("qph00000.htm"));
        link(QStringLiteral("qph00002.htm"), inSite("qph00001.htm"));
        link(out("authorized_keys"), inSite("index.htm"));
        link(out("draft.json"), keptPagePathFor(path));
        link(out("fields.json"), keptFieldsPathFor(path));
        link(out("other.sqlite"), inSite("site.qpt"));
        link(out("journal"), inSite("site.qph-journal"));
    }

private Q_SLOTS:
    void openedEditedSavedAndClosedChangesNothingOutside()
    {
        prepareFolder();
        const QString path = path_;
        const QMap<QString, QByteArray> before = snapshot(outside_);
        QCOMPARE(before.size(), 6);

        MainWindowHarness h;
        h.startUpAndOpen(path);
        // Nothing kept elsewhere is offered as this project's.
        QCOMPARE(h.prompter.takePrompts(), QStringList());
        QVERIFY(h.window->projectOpen());

        // The page linked out is not shown; the editor does not come up.
        h.pages().select(1);
        h.window->updateCommand();
        QCOMPARE(
            h.prompter.takePrompts(),
            QStringList{warning(QString::fromUtf8(msg::kPageFileOutside).arg(pageFileName(0)))});
        QVERIFY(h.windows.ran.isEmpty());

        // The page linked to another page of the folder is shown and saved as its own file.
        QString shown;
        h.windows.queue("frm_Edit", [&](QWidget* editor) {
            shown = in<QPlainTextEdit>(editor, "txt_Edit")->toPlainText();
            typePage(editor, QStringLiteral("中"), QStringLiteral("中の本文"));
            in<QAction>(editor, "mnu_Save")->trigger();
            in<QAction>(editor, "mnu_Close")->trigger();
        });
        h.pages().select(2);
        h.window->updateCommand();
        QCOMPARE(shown, QStringLiteral("元の本文"));

        // A new page, then the main title; then the session ends with the editor open and
        // unsaved, and a title the project refuses, so both recovery files are written.
        h.windows.queue("frm_Edit", [&](QWidget* editor) {
            typePage(editor, QStringLiteral("新"), QStringLiteral("新しい本文"));
            in<QAction>(editor, "mnu_Save")->trigger();
            in<QAction>(editor, "mnu_Close")->trigger();
        });
        h.pages().select(0);
        h.window->addCommand();
        h.box("txt_MainTitle")->setText(QStringLiteral("Edited"));
        QVERIFY(h.window->commitMainPage());
        std::optional<KeptPage> keptPage;
        std::optional<KeptFields> keptFields;
        bool keptAsFiles = false;
        h.windows.queue("frm_Edit", [&](QWidget* editor) {
            typePage(editor, QStringLiteral("元"), QStringLiteral("書きかけ"));
            h.box("txt_MainTitle")->setText(QStringLiteral("a,b"));
            ScriptedSession session;
            session.interaction = false;
            h.window->endSession(session);
            keptPage = readKeptPage(keptPagePathFor(path));
            keptFields = readKeptFields(keptFieldsPathFor(path));
            keptAsFiles = !QFileInfo(keptPagePathFor(path)).isSymLink() &&
                          !QFileInfo(keptFieldsPathFor(path)).isSymLink();
            h.prompter.queueAnswers({AnswerNo});
            in<QAction>(editor, "mnu_Close")->trigger();
        });
        h.pages().select(4);
        h.window->updateCommand();
        h.prompter.takePrompts();
        QVERIFY(keptAsFiles);
        QVERIFY(keptPage && keptFields);
        QCOMPARE(keptPage->page.text, QStringLiteral("書きかけ"));
        QCOMPARE(keptFields->mainTitle, QStringLiteral("a,b"));

        // The transfer stops at its record before asking anything.
        h.box("txt_MainTitle")->setText(QStringLiteral("Edited"));
        h.window->deployCommand();
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{warning(QString::fromUtf8(msg::kRecordIsLink)
                                         .arg(QDir::toNativeSeparators(inSite("site.qpt"))))});
        QVERIFY(h.window->close());

        QCOMPARE(snapshot(outside_), before);
        QCOMPARE(QDir(outside_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList(before.keys()));
        // What the program wrote replaced the links inside the folder.
        for (const QString& written : {inSite("index.htm"), inSite("qph00001.htm")})
            QVERIFY2(!QFileInfo(written).isSymLink(), qPrintable(written));
        QVERIFY(fixture::readBytes(inSite("index.htm")).contains("Edited"));
        QCOMPARE(readPageText(site_ + u'/', pageFileName(1)), QStringLiteral("中の本文"));
        QCOMPARE(readPageText(site_ + u'/', pageFileName(2)), QStringLiteral("元の本文"));
    }
};

QTEST_MAIN(UntrustedFolderTest)
#include "test_untrusted_folder.moc"
