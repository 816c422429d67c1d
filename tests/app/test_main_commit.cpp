// SPDX-License-Identifier: GPL-3.0-or-later
// The commit, new projects, the page list commands and the preview, through the real main window.
#include "main_window_harness.h"
#include "scratch_folders.h"

#include "sqlite_db.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace pkp;

namespace {

// A new project starts readable on phones and naming its code page.
const QByteArray kNewSiteHead =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
    "<style>@media (max-width:960px){body{overflow-wrap:break-word}"
    "pre{white-space:pre-wrap}img{max-width:100%;height:auto}}</style>\r\n";

// Holds the whole index.htm expected of a freshly created project: no title, no pages, the colours
// and centring of entry 1 in both menus. newProjectInAnEmptyFolder compares it byte for byte, so
// tidying the markup, the blank lines or the CRLF endings here makes that test fail.
QByteArray emptyCentredIndex()
{
    return "<html>\r\n<head>\r\n" + kNewSiteHead +
           QByteArray(
               "<title>\r\n\r\n</title>\r\n</head>\r\n"
               "<body text=\"#000000\" bgcolor=\"#C0C0C0\" link=\"#0000EE\" vlink=\"#551A8B\" "
               "alink=\"#FF0000\">\r\n"
               "<h1 align=center><font SIZE=+3>\r\n\r\n</font></h1>\r\n<hr width=\"100%\" "
               "></h1>\r\n"
               "<center>\r\n<font size=+2>\r\n<b>\r\n</b>\r\n</font>\r\n</center>\r\n</body>\r\n"
               "<hr width=\"100%\" ></h1>\r\n<font size=+2>\r\n<p><a "
               "href=\"\"></a></p>\r\n</font>\r\n</html>\r\n");
}

} // namespace

// Each test builds its own project and its own MainWindowHarness, so no window state passes from
// one to the next. Nothing waits for a user: h.prompter records the prompts and gives queued
// answers, h.chooser hands out queued paths, h.launcher records what would be opened, and
// h.windows runs a queued handler on a modal window. Answers and handlers must be queued before
// the command that needs them, because the command finishes before it returns.
class MainCommitTest : public QObject {
    Q_OBJECT
private:
    // One object serves all the tests of the run, so a test must ask for its own project or
    // folder. Tests that call it twice, such as commandsStopOnARefusedCommit, rely on getting two
    // different places.
    fixture::ScratchFolders dir_;

    // The list shows the ＜新規＞ entry as row 0, so P, Q and R are rows 1, 2 and 3 there, but indexes
    // 0, 1 and 2 in the pages read back from the file.
    static fixture::ProjectSetup threePages()
    {
        fixture::ProjectSetup setup;
        // The files in use end at qph00002.htm, so 3 is the next free number.
        setup.htmlCounter = 3;
        // The last number differs from page to page, so comparing a whole PageRow after a move or
        // a deletion shows whether all the values travelled with their title.
        setup.pages = {
            {"P", "qph00000.htm", 2}, {"Q", "qph00001.htm", 3}, {"R", "qph00002.htm", 4}};
        return setup;
    }

    // Setting the text alone leaves no field, so the focus event is what sets off the commit. It
    // is sent straight to the box, which therefore needs neither a visible window nor real focus,
    // and sendEvent returns after the event has been handled, so callers can check the results at
    // once.
    static void leaveBox(MainWindowHarness& h, const char* name, const QString& value)
    {
        QLineEdit* box = h.box(name);
        box->setText(value);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }

    // Opening a project does not write this file but a successful commit does, so many tests take
    // its presence or absence as the sign of whether a commit ran.
    static QString indexOf(const QString& projectPath)
    {
        return QFileInfo(projectPath).absolutePath() + QStringLiteral("/index.htm");
    }

private Q_SLOTS:
    void leavingAFieldCommitsAndTrims()
    {
        const QString path = dir_.project();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        leaveBox(h, "txt_MainTitle", QStringLiteral("  私のサイト  "));
        QVERIFY(h.prompter.prompts.isEmpty());
        QCOMPARE(h.box("txt_MainTitle")->text(), QStringLiteral("私のサイト"));
        // The title is expected in Shift_JIS. The literal is split after the last \x83 because the
        // C that follows is a hexadecimal digit and would otherwise be read as part of the escape.
        QVERIFY(fixture::readBytes(indexOf(path))
                    .contains("<title>\r\n\x8e\x84\x82\xcc\x83T\x83"
                              "C\x83g\r\n"));
        // After the first commit the box and the index hold the trimmed title, while the record
        // still holds the text as typed, with its spaces. Leaving a second field commits again,
        // this time from the trimmed box, and only then does the record lose them.
        QCOMPARE(h.onDisk(path)->readMainRecord()->mainTitle, QStringLiteral("  私のサイト  "));
        leaveBox(h, "txt_BackName", QStringLiteral("戻る"));
        QCOMPARE(h.onDisk(path)->readMainRecord()->mainTitle, QStringLiteral("私のサイト"));
    }

    // All three boxes are bad from the start, yet each commit gives one warning: the checks run in
    // the order title, back name, back URL and stop at the first refusal. Mending one box at a
    // time lets the next check speak.
    void eachFieldRefusesInTurn()
    {
        const QString path = dir_.project();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.box("txt_MainTitle")->setText(QStringLiteral("a<b"));
        h.box("txt_BackName")->setText(QStringLiteral("x,y"));
        h.box("txt_BackURL")->setText(QStringLiteral("\"u\""));
        QVERIFY(!h.window->commitMainPage());
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{warning("メインタイトルに無効な文字\",<>等が使用されています")});
        h.box("txt_MainTitle")->setText(QStringLiteral("ab"));
        QVERIFY(!h.window->commitMainPage());
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{warning("戻り先名称に無効な文字\",<>等が使用されています")});
        h.box("txt_BackName")->setText(QStringLiteral("xy"));
        QVERIFY(!h.window->commitMainPage());
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{warning("戻り先ＵＲＬに無効な文字\",<>等が使用されています")});
        // Two good fields out of three are not enough: a refused commit must leave no index
        // behind.
        QVERIFY(!QFile::exists(indexOf(path)));
        h.box("txt_BackURL")->setText(QStringLiteral("u"));
        QVERIFY(h.window->commitMainPage());
        QVERIFY(QFile::exists(indexOf(path)));
    }

    void colourAndAlignmentClicksCommit()
    {
        const QString path = dir_.project();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.action("mnu_Color_5")->trigger();
        QCOMPARE(h.checkedEntries("mnu_Color", 7), QStringList{"5"});
        // The record is read right after the click, with no field left and no other command run,
        // so the click itself must have stored the colour.
        QCOMPARE(h.onDisk(path)->readMainRecord()->color, 5);
        h.action("mnu_EditLinkPosition_3")->trigger();
        QCOMPARE(h.checkedEntries("mnu_EditLinkPosition", 3), QStringList{"3"});
        QCOMPARE(h.onDisk(path)->readMainRecord()->editLinkPosition, 3);
        QVERIFY(fixture::readBytes(indexOf(path))
                    .contains("\r\n<div align=right>\r\n<font size=+2>\r\n"));
        // Choosing the marked entry again still commits.
        QFile::remove(indexOf(path));
        // A lone checkable action would lose its mark when triggered a second time, so the entry
        // must be seen to stay marked. The index was removed just before, so finding it again
        // proves a second commit.
        h.action("mnu_EditLinkPosition_3")->trigger();
        QCOMPARE(h.checkedEntries("mnu_EditLinkPosition", 3), QStringList{"3"});
        QVERIFY(QFile::exists(indexOf(path)));
    }

    void closingIsCancelledByARefusedCommit()
    {
        const QString path = dir_.project();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.window->show();
        // A tab is refused like the characters the warning lists, although the warning does not
        // mention it.
        h.box("txt_MainTitle")->setText(QStringLiteral("bad\ttitle"));
        h.action("mnu_Close")->trigger();
        QVERIFY(h.window->isVisible());
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{warning("メインタイトルに無効な文字\",<>等が使用されています")});
        h.box("txt_MainTitle")->setText(QStringLiteral("good title"));
        h.action("mnu_Close")->trigger();
        QVERIFY(!h.window->isVisible());
        // No field was left after the title was corrected, so closing must have made this commit
        // itself.
        QCOMPARE(h.onDisk(path)->readMainRecord()->mainTitle, QStringLiteral("good title"));
    }

    void commandsStopOnARefusedCommit()
    {
        const QString path = dir_.project();
        const QString other = dir_.project();
        MainWindowHarness h;
        // Opening this project first and the other one after it puts it second among the recent
        // files, which is the entry recentFileClicked(2) asks for below.
        h.startUpAndOpen(other);
        h.openThroughDialog(path);
        h.box("txt_MainTitle")->setText(QStringLiteral("a,b"));
        // Opening a project through the dialog has already left its traces in the recorders. They
        // are emptied so that the counts below belong to the three commands alone.
        h.prompter.takePrompts();
        h.chooser.shown.clear();
        h.window->openCommand();
        h.window->newProjectCommand();
        h.window->recentFileClicked(2);
        // One warning for each command, and no file dialog at all: the commit comes before the
        // question of which project to open or create.
        QCOMPARE(h.prompter.prompts.size(), 3);
        QVERIFY(h.chooser.shown.isEmpty());
        QCOMPARE(h.shownProject(), path);
    }

    void failedStoreIsReportedOnceAndTheFileKeepsItsState()
    {
        fixture::ProjectSetup setup;
        setup.mainTitle = QStringLiteral("before");
        const QString path = dir_.project(setup);
        // The file refuses the new title as a full disk would.
        QVERIFY(fixture::refuseWritesUnless(path, "t_Main",
                                            QStringLiteral("MainTitle IS NOT 'after'"),
                                            QStringLiteral("database or disk is full")));
        MainWindowHarness h;
        h.startUpAndOpen(path);
        // This commit still carries the title "before", which the file accepts. It gets anything
        // the first store might report out of the way, so that the single prompt counted below
        // comes from the refused title.
        h.window->commitMainPage();
        h.prompter.takePrompts();
        leaveBox(h, "txt_MainTitle", QStringLiteral("after"));
        const QStringList prompts = h.prompter.takePrompts();
        QCOMPARE(prompts.size(), 1);
        QVERIFY2(prompts[0].startsWith(warning("プロジェクトファイルに保存できませんでした(")),
                 qPrintable(prompts[0]));
        QVERIFY(prompts[0].contains(QStringLiteral("database or disk is full")));
        // The window is destroyed before the file is read again, so a store made while it closes
        // down would be noticed too.
        h.window.reset();
        ProjectDatabase reopened;
        QVERIFY(reopened.open(path));
        QCOMPARE(reopened.readMainRecord()->mainTitle, QStringLiteral("before"));
    }

    void newProjectInAnEmptyFolder()
    {
        const QString open = dir_.project(threePages());
        const QString folder = dir_.freshFolder();
        const QString chosen = folder + QStringLiteral("/新しいサイト.qph");
        MainWindowHarness h;
        h.startUpAndOpen(open);
        // Alignment 3 is chosen because a new project starts at 1. The two values show both that
        // the new project does not inherit the setting and that the old project kept it.
        h.action("mnu_EditLinkPosition_3")->trigger();
        h.chooser.answers.enqueue(chosen);
        h.window->newProjectCommand();
        QVERIFY2(h.prompter.prompts.isEmpty(), qPrintable(h.prompter.prompts.join('|')));
        QCOMPARE(h.chooser.shown.last().kind, QStringLiteral("save"));
        QCOMPARE(h.chooser.shown.last().title, QStringLiteral("新規作成"));
        QCOMPARE(h.chooser.shown.last().initialName, QStringLiteral("新規.qph"));
        QVERIFY(h.chooser.shown.last().confirmOverwrite);
        // The working directory of the process follows the new project.
        QCOMPARE(QDir::currentPath(), folder);
        QCOMPARE(h.window->windowTitle(),
                 QStringLiteral("ぽこぺHTML (") + chosen + QLatin1Char(')'));
        QCOMPARE(h.listTitles(), QStringList{"＜新規＞"});
        // The ＜新規＞ row already carries a file name, and its number agrees with the counter of 0
        // checked in the record below.
        QCOMPARE(h.pages().row(0).fileName, QStringLiteral("qph00000.htm"));
        QCOMPARE(h.checkedEntries("mnu_Color", 7), QStringList{"1"});
        QCOMPARE(h.checkedEntries("mnu_EditLinkPosition", 3), QStringList{"1"});
        QCOMPARE(h.recentEntry(1), chosen);
        QVERIFY(h.editingEnabled());
        QVERIFY(!h.maintenanceEnabled());
        QCOMPARE(fixture::readBytes(folder + QStringLiteral("/index.htm")), emptyCentredIndex());
        const auto disk = h.onDisk(chosen);
        const MainRecord record = *disk->readMainRecord();
        QCOMPARE(record.fileName, chosen);
        QCOMPARE(record.filePath, folder + QLatin1Char('/'));
        QCOMPARE(record.htmlCounter, 0);
        QCOMPARE(record.editLinkPosition, 1);
        // The stored value is a float widened to double, about 1.2400000095. QCOMPARE allows
        // doubles a difference of roughly one part in 10^12, so a plain 1.24 would not match.
        QCOMPARE(record.aplVersion, double(1.24f));
        // The list shows one row but the file stores none: the ＜新規＞ entry is not a page.
        QVERIFY(disk->readPages()->empty());
        // The project that was open before was stored before the dialog, alignment 3.
        h.window.reset();
        ProjectDatabase previous;
        QVERIFY(previous.open(open));
        QCOMPARE(previous.readMainRecord()->editLinkPosition, 3);
    }

    void newProjectRefusesAFolderWithAProject()
    {
        const QString open = dir_.project(threePages());
        const QString folder = dir_.freshFolder();
        // The upper-case ending must be recognised too. The content is no database and the name
        // differs from the chosen one, so the file name's ending alone is enough to refuse the
        // folder.
        QVERIFY(fixture::writeBytes(folder + QStringLiteral("/Other.QPH"), "x"));
        MainWindowHarness h;
        h.startUpAndOpen(open);
        h.chooser.answers.enqueue(folder + QStringLiteral("/site.qph"));
        h.window->newProjectCommand();
        QCOMPARE(h.prompter.prompts,
                 (QStringList{warning("このディレクトリには既にｑｐｈファイルが存在します"),
                              warning("処理を中断します  他のディレクトリに作成して下さい")}));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/site.qph")));
        QCOMPARE(h.shownProject(), open);
        QCOMPARE(h.listTitles(), (QStringList{"＜新規＞", "P", "Q", "R"}));
    }

    void newProjectWithoutTemplateChangesNothing()
    {
        const QString open = dir_.project(threePages());
        const QString folder = dir_.freshFolder();
        QTemporaryDir emptyAppFolder;
        // The harness takes this empty folder as the application folder, so the template
        // q_pkphtm.qpa cannot be found there.
        MainWindowHarness h(emptyAppFolder.path());
        h.window->startUp(QString());
        h.openThroughDialog(open);
        h.box("txt_MainTitle")->setText(QStringLiteral("kept"));
        h.chooser.answers.enqueue(folder + QStringLiteral("/site.qph"));
        h.window->newProjectCommand();
        QCOMPARE(h.prompter.prompts,
                 (QStringList{
                     warning("ぽこぺHTMLのデフォルトqphファイルが見つかりません "
                             "(ファイルまたはフォルダが見つかりません)"),
                     warning("アプリケーションパスにq_pkphtm.qpaがあるか否かチェックして下さい")}));
        // Hidden files are listed as well, so a half-made copy under a hidden name would also fail
        // the test.
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(h.shownProject(), open);
        QCOMPARE(h.box("txt_MainTitle")->text(), QStringLiteral("kept"));
        QCOMPARE(h.listTitles(), (QStringList{"＜新規＞", "P", "Q", "R"}));
    }

    void newProjectWhoseCopyCannotBeOpenedIsRemoved()
    {
        const QString open = dir_.project(threePages());
        const QString folder = dir_.freshFolder();
        QTemporaryDir brokenAppFolder;
        // The template exists and can be copied, 4800 bytes of plain text, so the failure comes
        // only when the copy is opened as a database.
        QVERIFY(fixture::writeBytes(brokenAppFolder.filePath(QStringLiteral("q_pkphtm.qpa")),
                                    QByteArray("not a database\r\n").repeated(300)));
        MainWindowHarness h(brokenAppFolder.path());
        h.window->startUp(QString());
        h.openThroughDialog(open);
        h.chooser.answers.enqueue(folder + QStringLiteral("/site.qph"));
        h.window->newProjectCommand();
        QCOMPARE(h.prompter.prompts.size(), 1);
        QVERIFY(h.prompter.prompts[0].startsWith(warning("データベースファイルではありません")));
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // Unlike the case of the missing template, the earlier project is closed by now, so the
        // window ends with no project and editing switched off. The earlier project still leads
        // the recent files, since the failed one was not entered.
        QVERIFY(!h.window->projectOpen());
        QVERIFY(h.editingDisabled());
        QCOMPARE(h.recentEntry(1), open);
    }

    void doubleClickOnARowOpensTheEditor()
    {
        const QString path = dir_.project(threePages());
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.window->show();
        auto* list = h.find<QListView>("lst_Main");
        QString seen;
        // The editor is modal and runs inside the double-click below, so its handler must be
        // waiting beforehand, and it must close the editor for the click to return.
        h.windows.queue("frm_Edit", [&seen](QWidget* editor) {
            seen = editor->windowTitle();
            editor->close();
        });
        const QPoint row = list->visualRect(h.pages().index(3)).center();
        // The view accepts a double-click only on the row that was pressed before it, and this
        // press provides that.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
        QVERIFY(seen.endsWith(QStringLiteral(" / R")));
    }

    // Seven calls give the seven warnings in the order compared below: three with nothing
    // selected, two on row 0, then one at each end of the list. Moving row 0 gets the same warning
    // as having no selection.
    void pageListCommandsWarnAndMove()
    {
        const QString path = dir_.project(threePages());
        MainWindowHarness h;
        h.startUpAndOpen(path);
        PageList& pages = h.pages();

        h.window->moveUpCommand();
        h.window->updateCommand();
        h.window->deleteCommand();
        pages.select(0);
        QVERIFY(!h.action("mnu_Update")->isEnabled());
        h.window->deleteCommand();
        h.window->moveDownCommand();
        pages.select(1);
        QVERIFY(h.action("mnu_Update")->isEnabled());
        QVERIFY(h.action("mnu_Delete")->isEnabled());
        h.window->moveUpCommand();
        pages.select(3);
        h.window->moveDownCommand();
        QCOMPARE(h.prompter.takePrompts(),
                 (QStringList{warning("移動するタイトルを選択して下さい"),
                              warning("変更するタイトルを選択して下さい"),
                              warning("削除するタイトルを選択して下さい"),
                              warning("＜新規＞ は削除できません"),
                              warning("移動するタイトルを選択して下さい"),
                              warning("上に移動できません"), warning("下に移動できません")}));

        pages.select(1);
        h.window->moveDownCommand();
        QCOMPARE(h.listTitles(), (QStringList{"＜新規＞", "Q", "P", "R"}));
        // The selection follows the moved page, so calling moveUpCommand next brings P back to row
        // 1 without selecting it again.
        QCOMPARE(pages.selectedRow(), 2);
        QCOMPARE(pages.row(2), (PageRow{"P", "qph00000.htm", 2}));
        QCOMPARE(h.onDisk(path)->readPages()->at(0).title, QStringLiteral("Q"));
        QVERIFY(fixture::readBytes(indexOf(path))
                    .contains("<p><a href=\"qph00001.htm\">Q</a></p>\r\n<p><a "
                              "href=\"qph00000.htm\">P</a></p>\r\n"));
        h.window->moveUpCommand();
        QCOMPARE(h.listTitles(), (QStringList{"＜新規＞", "P", "Q", "R"}));
        QCOMPARE(pages.selectedRow(), 1);
    }

    void deleteRemovesTheFileAndTheRow()
    {
        const QString path = dir_.project(threePages());
        const QString folder = QFileInfo(path).absolutePath();
        for (const char* name : {"qph00000.htm", "qph00001.htm", "qph00002.htm"})
            QVERIFY(fixture::writeBytes(folder + '/' + name, "page"));
        MainWindowHarness h;
        h.startUpAndOpen(path);
        PageList& pages = h.pages();
        pages.select(2);
        // Answering No must leave both the row and the file, and the selection too, since the
        // second deleteCommand asks about the same page without a new select.
        h.prompter.queueAnswers({AnswerNo});
        h.window->deleteCommand();
        QCOMPARE(h.listTitles(), (QStringList{"＜新規＞", "P", "Q", "R"}));
        QVERIFY(QFile::exists(folder + "/qph00001.htm"));
        h.prompter.queueAnswers({AnswerYes});
        h.window->deleteCommand();
        QCOMPARE(h.prompter.takePrompts(),
                 (QStringList{question("削除しますか"), question("削除しますか")}));
        QCOMPARE(h.listTitles(), (QStringList{"＜新規＞", "P", "R"}));
        // The selection is cleared rather than passed to the neighbouring row, so a repeated
        // delete at the end of this test warns instead of asking about R.
        QCOMPARE(pages.selectedRow(), -1);
        QVERIFY(!QFile::exists(folder + "/qph00001.htm"));
        QVERIFY(QFile::exists(folder + "/qph00002.htm"));
        const auto disk = h.onDisk(path);
        const auto stored = disk->readPages().value();
        QCOMPARE(stored.size(), std::size_t(2));
        QCOMPARE(stored[1], (PageRow{"R", "qph00002.htm", 4}));
        // Deleting a page does not lower the counter, so qph00002.htm, still in use by R, cannot
        // be handed out again.
        QCOMPARE(disk->readMainRecord()->htmlCounter, 3);
        h.window->deleteCommand();
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{warning("削除するタイトルを選択して下さい")});
    }

    // The pages name a file by a relative path leading out of the folder, a file by its absolute
    // path, and the project file itself. In each case the row goes from the list while the file
    // stays.
    void deleteNeverLeavesTheProjectFolder()
    {
        const QString victim = dir_.filePath(QStringLiteral("victim.htm"));
        QVERIFY(fixture::writeBytes(victim, "keep me"));
        fixture::ProjectSetup setup;
        setup.pages = {{"up", "../victim.htm", 1}, {"abs", victim, 1}, {"self", "site.qph", 1}};
        const QString path = dir_.project(setup);
        MainWindowHarness h;
        h.startUpAndOpen(path);
        // Going from the last row to the first keeps the remaining row numbers valid, as a
        // deletion moves up the rows below it.
        for (int row : {3, 2, 1}) {
            h.pages().select(row);
            h.prompter.queueAnswers({AnswerYes});
            h.window->deleteCommand();
        }
        QCOMPARE(h.listTitles(), QStringList{"＜新規＞"});
        QCOMPARE(fixture::readBytes(victim), QByteArray("keep me"));
        QVERIFY(QFile::exists(path)); // a page named like the project does not take it along
    }

    void keysOnTheListRunTheCommands()
    {
        const QString path = dir_.project(threePages());
        MainWindowHarness h;
        h.startUpAndOpen(path);
        auto* list = h.find<QListView>("lst_Main");
        h.pages().select(0);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(h.prompter.takePrompts(), QStringList{warning("＜新規＞ は削除できません")});
        h.pages().select(3);
        h.prompter.queueAnswers({AnswerNo});
        // Shift with Delete must run the same command. The queued No answers its question, so the
        // page stays.
        QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(h.prompter.takePrompts(), QStringList{question("削除しますか")});
    }

    void enterOpensTheEditorOnTheSelectedRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new page") << 0 << QStringLiteral("＜新規＞");
        QTest::newRow("a page") << 2 << QStringLiteral("Q");
    }
    void enterOpensTheEditorOnTheSelectedRow()
    {
        QFETCH(int, row);
        QFETCH(QString, caption);
        const QString path = dir_.project(threePages());
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.window->show();
        QString seen;
        h.windows.queue("frm_Edit", [&seen](QWidget* editor) {
            seen = editor->windowTitle();
            editor->close();
        });
        h.pages().select(row);
        QTest::keyClick(h.find<QListView>("lst_Main"), Qt::Key_Return);
        // The editor's title is built from the main window's own title and the caption of the row,
        // so for row 2 it ends in " / Q".
        QCOMPARE(seen, h.window->windowTitle() + QStringLiteral(" / ") + caption);
        QVERIFY(h.window->isVisible());
        QVERIFY(QFile::exists(indexOf(path))); // the commit after the editor closed
    }

    // Return on an empty selection is silent, whereas calling updateCommand without a selection
    // warns. The missing index shows that no commit ran either.
    void enterWithNoRowSelectedDoesNothing()
    {
        const QString path = dir_.project(threePages());
        MainWindowHarness h;
        h.startUpAndOpen(path);
        QTest::keyClick(h.find<QListView>("lst_Main"), Qt::Key_Return);
        QVERIFY(h.prompter.prompts.isEmpty());
        QVERIFY(!QFile::exists(indexOf(path)));
    }

    // The user cannot empty the selection of the list: what the list shows is what the commands
    // use.
    void clickBesideTheRowsKeepsTheSelection()
    {
        const QString path = dir_.project(threePages());
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.window->show();
        auto* list = h.find<QListView>("lst_Main");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(h.pages().index(1)).center());
        QCOMPARE(h.pages().selectedRow(), 1);
        // This point lies 5 pixels above the bottom of the viewport, below the four rows. It tests
        // blank space only as long as the rows do not fill the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(10, list->viewport()->height() - 5));
        QCOMPARE(h.pages().selectedRow(), 1);
        QVERIFY(list->selectionModel()->isSelected(h.pages().index(1)));
        // Ctrl with a click on a selected row normally deselects it in an item view, so this is
        // the other way a user might empty the selection.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualRect(h.pages().index(1)).center());
        QVERIFY(list->selectionModel()->isSelected(h.pages().index(1)));
        // A double-click beside the rows opens nothing.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           QPoint(10, list->viewport()->height() - 5));
        QCOMPARE(h.windows.ran, QStringList());
    }

    void openingAMenuFromABoxDoesNotCommit()
    {
        const QString path = dir_.project();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        QLineEdit* title = h.box("txt_MainTitle");
        title->setText(QStringLiteral("typed"));
        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(title, &popup);
        QVERIFY(!QFile::exists(indexOf(path)));
        // The box and its text are the same as before and only the reason for losing the focus
        // differs, so the reason alone decides whether to commit.
        QFocusEvent mouse(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(title, &mouse);
        QVERIFY(QFile::exists(indexOf(path)));
    }

    void previewCommitsThenOpensTheIndex()
    {
        const QString path = dir_.project();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.window->previewCommand();
        QCOMPARE(h.launcher.launched, QStringList{indexOf(path)});
        // A refused commit still previews the last good index.
        h.box("txt_MainTitle")->setText(QStringLiteral("<b>"));
        h.window->previewCommand();
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{warning("メインタイトルに無効な文字\",<>等が使用されています")});
        // The count rises from 1 to 2 although the commit was refused, so the launch does not
        // depend on the commit's result.
        QCOMPARE(h.launcher.launched.size(), 2);
        h.launcher.succeed = false;
        // A valid title lets the commit pass, so the two prompts that follow can come only from
        // the failed launch.
        h.box("txt_MainTitle")->setText(QStringLiteral("ok"));
        h.window->previewCommand();
        QCOMPARE(h.prompter.takePrompts(),
                 (QStringList{warning("拡張子.HTMに関連付けられているブラウザがありません"),
                              warning("ファイルの関連付けを設定して下さい")}));
    }

    // A missing help file gives the same two warnings as a browser that fails to start, but here
    // the launcher is never called.
    void helpWithoutItsFileWarnsTwice()
    {
        QTemporaryDir emptyAppFolder;
        MainWindowHarness h(emptyAppFolder.path());
        h.window->startUp(QString());
        h.window->helpCommand();
        QVERIFY(h.launcher.launched.isEmpty());
        QCOMPARE(h.prompter.takePrompts(),
                 (QStringList{warning("拡張子.HTMに関連付けられているブラウザがありません"),
                              warning("ファイルの関連付けを設定して下さい")}));
    }
};

// The tests need real widgets, so this main creates a QApplication. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainCommitTest)
#include "test_main_commit.moc"
