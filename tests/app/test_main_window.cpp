// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, opening and the recent-file list, through the real main window offscreen.
#include "main_window_harness.h"
#include "scratch_folders.h"

#include "sqlite_db.h"
#include "ui_metrics.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace pkp;

namespace {

// Runs the main window against scratch projects and checks three things: what the window shows,
// which prompts it raised, and what ended up on disk. A test writes a .qph file through dir_,
// builds a MainWindowHarness, brings the window up with startUp or startUpAndOpen, and then drives
// it by commands or openThroughDialog. Answers and window handlers are queued before the command
// that needs them, because the command uses them while it runs. Prompts gather in h.prompter until
// takePrompts empties it, so a test that opens several files takes them between steps. onDisk
// reads the project file back independently of the window.
const char* kOlder = "このファイルは古いバージョン (v";

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private:
    // Qt Test runs all slots on one object, so these folders last across tests and data rows,
    // while a harness is local to one run. A file written by hand therefore needs a name that
    // differs from row to row.
    fixture::ScratchFolders dir_;

    // A project with a distinct value in the fields that opening should bring to the window. The
    // recorded folder is deliberately not where the file is saved, so opening has something to
    // correct. The counter, 12, is above both page numbers, 3 and 11, and gives the next new page
    // the name qph00012.htm.
    static fixture::ProjectSetup richSetup()
    {
        fixture::ProjectSetup setup;
        setup.mainTitle = QStringLiteral("私のサイト");
        setup.backName = QStringLiteral("ホームへ");
        setup.backUrl = QStringLiteral("http://example.jp/");
        setup.color = 4;
        setup.editLinkPosition = 3;
        setup.htmlCounter = 12;
        setup.filePath = QStringLiteral("/somewhere/else/");
        setup.pages = {{QStringLiteral("日記"), QStringLiteral("qph00003.htm"), 2},
                       {QStringLiteral("写真"), QStringLiteral("qph00011.htm"), 6}};
        return setup;
    }

private Q_SLOTS:
    void startUpWithoutArgumentsShowsTheNoProjectState()
    {
        MainWindowHarness h;
        h.window->startUp(QString());
        QCOMPARE(h.window->windowTitle(), QStringLiteral("ぽこぺHTML"));
        QVERIFY(h.editingDisabled());
        QVERIFY(h.maintenanceEnabled());
        QVERIFY(h.prompter.prompts.isEmpty());
        // The number is how many entries the group has, numbered from 1. An empty result means no
        // mark at all, not even a default one, as long as no project is open.
        QVERIFY(h.checkedEntries("mnu_Color", 7).isEmpty());
        QVERIFY(h.checkedEntries("mnu_EditLinkPosition", 3).isEmpty());
        QVERIFY(!h.action("mnu_Update")->isEnabled());
        QVERIFY(!h.action("mnu_Delete")->isEnabled());
    }

    void windowHasItsControlsInPlace()
    {
        MainWindowHarness h;
        const auto* title = h.box("txt_MainTitle");
        // Positions are in twips, 1440 to the inch, so the title box starts a third of an inch
        // from the left edge. Comparing through twipsRect keeps the expected values in that unit
        // rather than in pixels.
        QCOMPARE(title->geometry(), twipsRect(480, 360, 7095, 375));
        QCOMPARE(title->accessibleName(), QStringLiteral("メインタイトル"));
        QVERIFY(title->font().bold());
        QCOMPARE(h.find<QListView>("lst_Main")->geometry(), twipsRect(480, 1440, 6495, 3660));
        QCOMPARE(h.find<QListView>("lst_Main")->accessibleName(), QStringLiteral("サブタイトル"));
        QCOMPARE(h.box("txt_BackURL")->accessibleName(), QStringLiteral("戻り先URL"));
        QCOMPARE(h.find<QGroupBox>("fra_Back")->accessibleName(),
                 QStringLiteral("戻り先 (上:名称 / 下:URL)"));
        // The accessible name carries no mnemonic mark: (D) here, against (&D) in the caption of
        // the same menu in the list below.
        QCOMPARE(h.menu("mnu_OldOpenFileSelect")->accessibleName(),
                 QStringLiteral("最近使ったファイル(D)"));
        QCOMPARE(h.find<QPushButton>("cmd_Up")->text(), QStringLiteral("↑"));
        QCOMPARE(h.action("mnu_HelpIndex")->shortcut(), QKeySequence(Qt::Key_F1));
        QStringList menus;
        // Comparing whole lists pins the order and the number of menus as well as their captions,
        // so an added or moved menu fails here too.
        for (QAction* top : h.window->menuBar()->actions())
            menus << top->text();
        QCOMPARE(menus, (QStringList{"ﾌｧｲﾙ(&F)", "編集(&E)", "表示(&V)", "HTML(&H)", "ﾍﾙﾌﾟ(&H)"}));
        QStringList file;
        // Separators become "-" so that their places in the menu are compared along with the
        // entries.
        for (QAction* entry : h.menu("mnu_File")->actions())
            file << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        QCOMPARE(file, (QStringList{"新規作成(&N)", "ﾌｧｲﾙを開く(&O)", "-", "最近使ったファイル(&D)",
                                    "履歴のクリア", "-", "最適化", "修復", "ｻｰﾊﾞｰへ転送(&T)...",
                                    "ｻｲﾄの点検(&K)...", "-", "閉じる(&X)"}));
        QCOMPARE(h.action("mnu_Color_6")->text(), QStringLiteral("&6 ﾐﾃﾞｨｱﾑﾌﾞﾙｰ"));
        QCOMPARE(h.action("mnu_EditLinkPosition_3")->text(), QStringLiteral("&3 右寄せ"));
    }

    void startUpOpensAQuotedUpperCasePath()
    {
        const QString lower = dir_.namedProject(QStringLiteral("quoted"));
        // Cuts the four characters of ".qph" and puts ".QPH" in their place, so quoted.qph becomes
        // quoted.QPH. Start-up has to accept the extension in either case and strip the quotes put
        // round the path below.
        const QString upper = lower.left(lower.size() - 4) + QStringLiteral(".QPH");
        QVERIFY(QFile::rename(lower, upper));
        MainWindowHarness h;
        h.window->startUp(QLatin1Char('"') + upper + QLatin1Char('"'));
        QVERIFY2(h.prompter.prompts.isEmpty(), qPrintable(h.prompter.prompts.join('|')));
        QVERIFY(h.window->projectOpen());
        QCOMPARE(h.window->windowTitle(),
                 QStringLiteral("ぽこぺHTML (") + upper + QLatin1Char(')'));
        QVERIFY(h.editingEnabled());
        // Both entries are off while a project is open; the maintenance commands belong to the
        // state without one.
        QVERIFY(!h.action("mnu_Cond")->isEnabled());
        QVERIFY(!h.action("mnu_Repaire")->isEnabled());
    }

    void startUpRelativeNameIsTakenAgainstTheCurrentDirectory()
    {
        const QString path = dir_.namedProject(QStringLiteral("relative"));
        const QString before = QDir::currentPath();
        // The current directory belongs to the whole process. It is put back right after startUp
        // and before the first check, because a failing QVERIFY leaves the function at once and
        // would let the change leak into later tests.
        QDir::setCurrent(QFileInfo(path).absolutePath());
        MainWindowHarness h;
        h.window->startUp(QStringLiteral("relative.qph"));
        QDir::setCurrent(before);
        QVERIFY(h.window->projectOpen());
        // The record must hold the absolute folder with a closing slash, although only a bare file
        // name was passed in.
        QCOMPARE(h.onDisk(path)->readMainRecord()->filePath, QFileInfo(path).absolutePath() + '/');
    }

    void startUpRefusesABadName_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("txt") << QStringLiteral("/tmp/notes.txt");
        // Three characters are fewer than the extension itself, so a check that looks at the last
        // four must cope with a shorter string. The next row contains ".qph" but goes on after it,
        // which must not count as ending in it.
        QTest::newRow("too short") << QStringLiteral("qph");
        QTest::newRow("quoted other extension") << QStringLiteral("\"/x/a.qphx\"");
    }
    void startUpRefusesABadName()
    {
        QFETCH(QString, commandLine);
        MainWindowHarness h;
        h.window->startUp(commandLine);
        // The name is judged before the file is looked for: the prompt is the one about the name,
        // not the one about a file that cannot be found.
        QCOMPARE(h.prompter.prompts, QStringList{warning("ファイル名に誤りがあります")});
        QVERIFY(!h.window->projectOpen());
        QVERIFY(h.editingDisabled());
    }

    void openingLoadsFieldsMarksAndPages()
    {
        const QString path = dir_.namedProject(QStringLiteral("rich"), richSetup());
        MainWindowHarness h;
        h.startUpAndOpen(path);
        QVERIFY2(h.prompter.prompts.isEmpty(), qPrintable(h.prompter.prompts.join('|')));
        QCOMPARE(h.chooser.shown.size(), 1);
        QCOMPARE(h.chooser.shown[0].title, QStringLiteral("ファイルを開く"));
        QCOMPARE(h.chooser.shown[0].filter, QStringLiteral("ぽこぺHTML(*.qph)|*.qph"));
        QCOMPARE(h.box("txt_MainTitle")->text(), QStringLiteral("私のサイト"));
        QCOMPARE(h.box("txt_BackName")->text(), QStringLiteral("ホームへ"));
        QCOMPARE(h.box("txt_BackURL")->text(), QStringLiteral("http://example.jp/"));
        QCOMPARE(h.checkedEntries("mnu_Color", 7), QStringList{"4"});
        QCOMPARE(h.checkedEntries("mnu_EditLinkPosition", 3), QStringList{"3"});
        // Row 0 is the entry for a new page, so stored page n, counted from 0, sits in row n + 1.
        // Its file name comes from the counter: 12 gives qph00012.htm.
        QCOMPARE(h.listTitles(), (QStringList{"＜新規＞", "日記", "写真"}));
        QCOMPARE(h.pages().row(0).fileName, QStringLiteral("qph00012.htm"));
        QCOMPARE(h.pages().row(2).fileName, QStringLiteral("qph00011.htm"));
        QCOMPARE(h.pages().row(2).color, 6);
        // Loading leaves no row selected, not even the new-page entry.
        QCOMPARE(h.pages().selectedRow(), -1);
        // The moved project is re-stamped with its real folder; loading writes no index.
        const MainRecord record = *h.onDisk(path)->readMainRecord();
        QCOMPARE(record.filePath, QFileInfo(path).absolutePath() + QLatin1Char('/'));
        // fileName holds the full path of the project, while filePath holds only its folder and
        // ends in a slash.
        QCOMPARE(record.fileName, path);
        QVERIFY(!QFile::exists(QFileInfo(path).absolutePath() + QStringLiteral("/index.htm")));
    }

    // The two groups treat a bad value differently. Colour 9 is beyond the seven entries and falls
    // back to entry 1; alignment 4 is beyond three and leaves the group unmarked. With no stored
    // pages the list holds the new-page entry alone.
    void outOfRangeMarksLoadAsTheWindowShowsThem()
    {
        fixture::ProjectSetup setup;
        setup.color = 9;
        setup.editLinkPosition = 4;
        const QString path = dir_.namedProject(QStringLiteral("range"), setup);
        MainWindowHarness h;
        h.startUpAndOpen(path);
        QCOMPARE(h.checkedEntries("mnu_Color", 7), QStringList{"1"});
        QVERIFY(h.checkedEntries("mnu_EditLinkPosition", 3).isEmpty());
        QCOMPARE(h.listTitles(), QStringList{"＜新規＞"});
    }

    // A stored alignment below zero must not turn the loading into a commit of the list shown.
    void loadingNeverCommitsWhateverTheStoredAlignment()
    {
        const QString first = dir_.namedProject(QStringLiteral("shown-before"), richSetup());
        fixture::ProjectSetup setup;
        setup.editLinkPosition = -1;
        setup.pages = {{QStringLiteral("B1"), QStringLiteral("qph00000.htm"), 1}};
        const QString second = dir_.namedProject(QStringLiteral("negative"), setup);
        MainWindowHarness h;
        // The two-page project has to be showing while the second one loads. A commit in the
        // middle of loading could then write the list on screen into the second file, which would
        // show as a page count other than 1 or as an index.htm beside it.
        h.startUpAndOpen(first);
        h.openThroughDialog(second);
        QVERIFY(h.checkedEntries("mnu_EditLinkPosition", 3).isEmpty());
        QCOMPARE(h.listTitles(), (QStringList{"＜新規＞", "B1"}));
        QCOMPARE(h.onDisk(second)->readPages()->size(), std::size_t(1));
        QVERIFY(!QFile::exists(QFileInfo(second).absolutePath() + QStringLiteral("/index.htm")));
    }

    void newerFileAsksAndOpensOnYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("yes") << int(AnswerYes) << true;
        QTest::newRow("no") << int(AnswerNo) << false;
        // No answer counts as consent: only an explicit No keeps the file closed.
        QTest::newRow("no box") << int(AnswerNone) << true;
    }
    void newerFileAsksAndOpensOnYes()
    {
        QFETCH(int, answer);
        QFETCH(bool, opened);
        fixture::ProjectSetup setup;
        // Widening the float gives about 1.29999995, not 1.3. The prompt must still read v1.3, so
        // the number has to be rounded for display.
        setup.aplVersion = double(1.3f);
        const QString path = dir_.namedProject(QStringLiteral("newer"), setup);
        MainWindowHarness h;
        h.window->startUp(QString());
        h.prompter.queueAnswers({Answer(answer)});
        h.openThroughDialog(path);
        QCOMPARE(
            h.prompter.takePrompts(),
            (QStringList{
                warning("このファイルは新しいバージョン (v1.3) で作成されています"),
                warning(
                    "問題が発生するかもしれません 詳細情報についてヘルプで確認後に実行して下さい"),
                question("このファイルを開きますか")}));
        QCOMPARE(h.window->projectOpen(), opened);
        QCOMPARE(h.editingEnabled(), opened);
        // Editing and maintenance are opposites here: a declined file leaves the window as it was
        // after start-up, with maintenance on.
        QCOMPARE(h.maintenanceEnabled(), !opened);
        // Declined or not, the file is in the recent list.
        QCOMPARE(h.recentEntry(1), path);
    }

    void olderFileWarnsAndAsksToConvert()
    {
        fixture::ProjectSetup setup;
        setup.aplVersion = double(1.2f);
        const QString path = dir_.namedProject(QStringLiteral("older"), setup);
        MainWindowHarness h;
        h.window->startUp(QString());
        // The first pass declines the conversion and the second accepts it. That the version
        // prompt comes back on the second pass shows that No left the file in its old form.
        h.prompter.queueAnswers({AnswerNo});
        h.openThroughDialog(path);
        QCOMPARE(h.prompter.takePrompts(),
                 (QStringList{
                     warning("このファイルは古いバージョン (v1.2) で作成されています"),
                     warning("変換ツールにより自動的に新しい形式に変換できますが、事前のバックア"
                             "ップをお勧めします"),
                     question("このファイルを新しいバージョンの形式に変換しますか")}));
        QVERIFY(!h.window->projectOpen());
        QVERIFY(h.editingDisabled());
        QVERIFY(h.maintenanceEnabled());

        h.prompter.queueAnswers({AnswerYes});
        h.openThroughDialog(path);
        const QStringList prompts = h.prompter.takePrompts();
        // Only the first and last prompts of the conversion are pinned, so it may report more in
        // between. The project stays closed afterwards, and the user has to open it again.
        QVERIFY2(prompts.last() == warning("変換が終了しました 再度ファイルを開いて下さい"),
                 qPrintable(prompts.join('|')));
        // kOlder stops just before the version number, so this matches whatever version the prompt
        // names.
        QVERIFY(prompts.first().startsWith(warning(kOlder)));
        QVERIFY(!h.window->projectOpen());

        // Converted: the next open passes the version check without a word.
        h.openThroughDialog(path);
        QVERIFY2(h.prompter.prompts.isEmpty(), qPrintable(h.prompter.prompts.join('|')));
        QVERIFY(h.window->projectOpen());
    }

    void missingFileKeepsTheOpenProject()
    {
        const QString path = dir_.namedProject(QStringLiteral("kept"));
        MainWindowHarness h;
        h.startUpAndOpen(path);
        // The file is looked for before the current project is closed, so a wrong path costs the
        // user nothing. A file that exists but cannot be read is different: brokenFilesAreRefused
        // expects the earlier project to be closed by then.
        h.openThroughDialog(dir_.filePath(QStringLiteral("nothing-here.qph")));
        QCOMPARE(h.prompter.prompts, QStringList{warning("ファイルが見つかりません")});
        QVERIFY(h.window->projectOpen());
        QCOMPARE(h.shownProject(), path);
    }

    void cancelledDialogChangesNothing()
    {
        MainWindowHarness h;
        h.window->startUp(QString());
        // An empty optional stands for a dialog closed without a choice.
        h.chooser.answers.enqueue(std::nullopt);
        h.window->openCommand();
        QVERIFY(h.prompter.prompts.isEmpty());
        QVERIFY(!h.window->projectOpen());
    }

    void brokenFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("not a database") << QByteArray("text");
        QTest::newRow("empty file") << QByteArray("empty");
        QTest::newRow("damaged") << QByteArray("damaged");
        QTest::newRow("not a project") << QByteArray("foreign");
    }
    void brokenFilesAreRefused()
    {
        QFETCH(QByteArray, kind);
        const QString open = dir_.namedProject(QStringLiteral("open-before"));
        // The kind is part of the name, so the rows do not meet each other's files in the shared
        // scratch folder.
        const QString bad = dir_.filePath(QStringLiteral("bad-") + QString::fromLatin1(kind) +
                                          QStringLiteral(".qph"));
        if (kind == "empty") {
            QVERIFY(fixture::writeBytes(bad, QByteArray()));
        } else if (kind == "text") {
            // A hundred repeats make 2800 bytes, well beyond the 100-byte header of an SQLite
            // database, so the content is at fault here and not the length.
            QVERIFY(fixture::writeBytes(
                bad, QByteArray("plain text, not a database\r\n").repeated(100)));
        } else if (kind == "damaged") {
            QVERIFY(fixture::makeProject(bad));
            QByteArray bytes = fixture::readBytes(bad);
            // An SQLite file begins with a 16-byte signature. Overwriting just that leaves a file
            // of the right size whose remaining bytes are still those of a real project.
            bytes.replace(0, 16, QByteArray(16, 'X'));
            QVERIFY(fixture::writeBytes(bad, bytes));
        } else {
            // A valid database with none of the project's tables: it opens as SQLite, so only a
            // look at its contents can turn it down.
            QVERIFY(fixture::execSql(bad, QStringLiteral("CREATE TABLE t_Other (a)")));
        }
        // Taken after the file is prepared, so the last check proves that a refused open did not
        // change a single byte.
        const QByteArray before = fixture::readBytes(bad);
        MainWindowHarness h;
        h.startUpAndOpen(open);
        h.openThroughDialog(bad);
        QCOMPARE(h.prompter.prompts.size(), 1);
        QVERIFY(h.prompter.prompts[0].startsWith(QStringLiteral("W:")));
        // The prefix "W:" is two characters long, so this asks for some message text after it. The
        // exact wording is pinned only for the foreign database.
        QVERIFY(h.prompter.prompts[0].size() > 2);
        if (kind == "foreign")
            QCOMPARE(h.prompter.prompts[0],
                     warning("ぽこぺHTMLのプロジェクトファイルではありません"));
        QVERIFY(!h.window->projectOpen()); // the earlier project was closed first
        QVERIFY(h.editingDisabled());
        QCOMPARE(fixture::readBytes(bad), before);
    }

    void recentFilesMoveToTheTopAndDropTheOldest()
    {
        QStringList paths;
        for (int i = 1; i <= 6; ++i)
            paths << dir_.namedProject(QStringLiteral("r%1").arg(i));
        MainWindowHarness h;
        h.window->startUp(QString());
        auto entries = [&h] {
            QStringList list;
            for (int i = 1; i <= 5; ++i)
                list << h.recentEntry(i);
            return list;
        };
        // Reads the same five slots from the settings. The fallback "?" shows up a slot that was
        // never written, so matching entries() below means that unused slots are stored as empty
        // strings.
        auto stored = [&h] {
            QStringList list;
            for (int i = 1; i <= 5; ++i)
                list << h.settings->value(QStringLiteral("OldOpenFile"), QString::number(i),
                                          QStringLiteral("?"));
            return list;
        };
        for (int i = 0; i < 3; ++i)
            h.openThroughDialog(paths[i]);
        QCOMPARE(entries(), (QStringList{paths[2], paths[1], paths[0], "", ""}));
        QCOMPARE(stored(), entries());
        // Opening r2 again moves it from the second slot to the first and pushes r3 down; r1 keeps
        // its place. Opening it once more from the top changes nothing, so a path is never listed
        // twice.
        h.openThroughDialog(paths[1]);
        QCOMPARE(entries(), (QStringList{paths[1], paths[2], paths[0], "", ""}));
        h.openThroughDialog(paths[1]);
        QCOMPARE(entries(), (QStringList{paths[1], paths[2], paths[0], "", ""}));
        // From r2, r3, r1 the next three opens give r4, r2, r3, r1, then r5, r4, r2, r3, r1, then
        // r6, r5, r4, r2, r3. The sixth path pushes r1 off the end.
        for (int i = 3; i < 6; ++i)
            h.openThroughDialog(paths[i]);
        QCOMPARE(entries(), (QStringList{paths[5], paths[4], paths[3], paths[1], paths[2]}));
        QCOMPARE(stored(), entries());
        QCOMPARE(h.action("mnu_OldOpenFile_1")->data().toString(), paths[5]);

        // A later start reads them back; clicking an entry opens it.
        MainWindowHarness again({}, h.settingsDir.filePath(QStringLiteral("settings.ini")));
        // This window was built on the first one's settings.ini, so its list can only have come
        // from that file.
        again.window->startUp(QString());
        QCOMPARE(again.action("mnu_OldOpenFile_3")->data().toString(), paths[3]);
        // The argument is the slot number, counted from 1. Slot 3 holds r4, and opening it this
        // way moves it to the top just as the dialog does.
        again.window->recentFileClicked(3);
        QVERIFY(again.window->projectOpen());
        QCOMPARE(again.shownProject(), paths[3]);
        QCOMPARE(again.recentEntry(1), paths[3]);
    }

    void recentPathsCompareWithLetterCase()
    {
        const QString lower = dir_.namedProject(QStringLiteral("case"));
        const QString upper = QFileInfo(lower).absolutePath() + QStringLiteral("/CASE.qph");
        // Needs a file system that tells letter case apart. Elsewhere CASE.qph would already exist
        // and QFile::copy would return false.
        QVERIFY(QFile::copy(lower, upper));
        MainWindowHarness h;
        h.startUpAndOpen(lower);
        h.openThroughDialog(upper);
        QCOMPARE(h.recentEntry(1), upper);
        // Had the paths been compared without case, the second open would have replaced the first
        // entry and left this slot empty.
        QCOMPARE(h.recentEntry(2), lower);
    }

    void recentEntryWithAmpersandShowsLiterally()
    {
        const QString path = dir_.namedProject(QStringLiteral("Tom&Jerry"));
        MainWindowHarness h;
        h.startUpAndOpen(path);
        QAction* entry = h.action("mnu_OldOpenFile_1");
        QCOMPARE(entry->data().toString(), path);
        // Qt reads a single & in a menu text as the mark of a mnemonic, so the caption shows
        // Tom&&Jerry. The path to open is kept unescaped in the action's data.
        QCOMPARE(entry->text(), QString(path).replace("&", "&&"));
    }

    void emptyRecentEntryDoesNothingAndClearingAsks()
    {
        const QString path = dir_.namedProject(QStringLiteral("clear"));
        MainWindowHarness h;
        h.window->startUp(QString());
        // No file has been opened yet, so slot 4 is empty. Clicking it must not reach the warning
        // about a file that cannot be found.
        h.window->recentFileClicked(4);
        QVERIFY(h.prompter.prompts.isEmpty());
        h.openThroughDialog(path);
        h.prompter.queueAnswers({AnswerNo});
        h.window->clearRecentFilesCommand();
        QCOMPARE(h.prompter.takePrompts(), QStringList{question("ファイル履歴を消去しますか")});
        QCOMPARE(h.recentEntry(1), path);
        h.prompter.queueAnswers({AnswerYes});
        h.window->clearRecentFilesCommand();
        QCOMPARE(h.recentEntry(1), QString());
        // Getting the fallback back proves that the key was removed, not blanked. An empty stored
        // string would have been returned as it is.
        QCOMPARE(h.settings->value(QStringLiteral("OldOpenFile"), QStringLiteral("1"),
                                   QStringLiteral("gone")),
                 QStringLiteral("gone"));
        QCOMPARE(h.action("mnu_OldOpenFile_1")->text(), QString());
    }

    void versionWindowShowsTheVersionOnEveryDisplay()
    {
        MainWindowHarness h;
        for (int shown = 0; shown < 2; ++shown) {
            // The handler is queued first because it runs while the window is on display, and its
            // click on cmd_Ok is what ends that display. The second round shows that the window
            // can be shown again after being closed.
            h.windows.queue("frm_About", [](QWidget* about) {
                QCOMPARE(about->windowTitle(), QStringLiteral("ぽこぺHTML"));
                QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lbl_Title"))->text(),
                         QStringLiteral("ぽこぺHTML v1.24"));
                QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("cmd_Ok")),
                                  Qt::LeftButton);
            });
            h.action("mnu_Version")->trigger();
        }
        QCOMPARE(h.windows.ran, (QStringList{"frm_About", "frm_About"}));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void recentEntryWhoseFileWentStaysListed()
    {
        const QString path = dir_.namedProject(QStringLiteral("went"));
        const QString other = dir_.namedProject(QStringLiteral("stays"));
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.openThroughDialog(other);
        QVERIFY(QFile::remove(path));
        // The other project was opened later and holds slot 1, so the removed file is in slot 2.
        // The failed click neither drops the entry nor moves it to the top.
        h.window->recentFileClicked(2);
        QCOMPARE(h.prompter.prompts, QStringList{warning("ファイルが見つかりません")});
        QCOMPARE(h.recentEntry(2), path);
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
