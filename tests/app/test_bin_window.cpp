// SPDX-License-Identifier: GPL-3.0-or-later
// 削除 and 編集 > 削除したﾍﾟｰｼﾞ in the real main window: the bin reached by keyboard, its
// controls named, a page brought back byte for byte and one removed for good.
#include "main_window_harness.h"

#include "maintenance_messages.h"
#include "page_file.h"
#include "page_list.h"
#include "project_database.h"
#include "qt_prompter.h"
#include "scratch_folders.h"
#include "settings_store.h"
#include "site_messages.h"
#include "store_messages.h"
#include "text_file.h"
#include "utf8_text.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace pkp;

namespace {

// Drives the deleted pages window from the real main window and compares what it shows with the
// page list, the page files and the project file on disk. The window is modal, so a test calls
// inBin before the menu command; the callback then runs inside the dialog's event loop, fills a
// Seen, performs the test's step and closes the window, and only then does the command return for
// the assertions. Answers to prompts are likewise queued before the action that asks, and
// takePrompts hands over the prompts so far and clears them.
struct Seen {
    QString dialog;
    QStringList names;
    QList<QStringList> rows; // the columns of each row, top first
    bool listHasFocus = false;
};

// Records the bin window, then runs `act` on it (nullptr: closes it with 閉じる).
void inBin(Seen& seen, std::function<void(QDialog&)> act)
{
    // A zero timer fires once an event loop runs, which is the dialog's own when the command
    // follows directly. By then inBin has returned, so act is captured by copy, while seen is a
    // reference and must outlive the command.
    QTimer::singleShot(0, [&seen, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // With no dialog up, seen stays empty and the test's comparisons fail.
        if (!dialog)
            return;
        QApplication::setActiveWindow(dialog);
        // Focus and key events depend on an active window. If activation fails the dialog is
        // rejected, since leaving it open would block the menu command for good.
        if (!QTest::qWaitForWindowActive(dialog)) {
            dialog->reject();
            return;
        }
        seen.dialog = dialog->objectName();
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lst_Bin"));
        if (!list) {
            dialog->reject();
            return;
        }
        seen.listHasFocus = QApplication::focusWidget() == list;
        seen.names << list->accessibleName();
        for (const char* name : {"cmd_Restore", "cmd_Purge", "cmd_Close"}) {
            auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
            // A missing button is recorded as an empty string, so the other names keep their
            // positions in the comparison.
            seen.names << (button ? button->accessibleName() : QString());
        }
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList columns;
            // Column 0 is skipped, so the expected rows begin with the title: Q is recorded as its
            // title, file name and first line of text.
            for (int c = 1; c < list->columnCount(); ++c)
                columns << list->topLevelItem(i)->text(c);
            seen.rows << columns;
        }
        if (act)
            act(*dialog);
        // The step may have closed the window itself. Otherwise it is closed here, which ends the
        // modal loop and lets the command return.
        if (dialog->isVisible())
            dialog->findChild<QPushButton*>(QStringLiteral("cmd_Close"))->click();
    });
}

void press(QDialog& dialog, const char* button)
{
    // click() does nothing on a disabled button. On an enabled one it returns after the directly
    // connected slots have run, so the effects can be checked on the next line.
    dialog.findChild<QPushButton*>(QLatin1String(button))->click();
}

} // namespace

// Qt Test runs each private slot as a test of its own. Each one makes its own project and windows,
// so no test relies on what another left behind.
class TestBinWindow : public QObject {
    Q_OBJECT
private:
    fixture::ScratchFolders folders_;

    // P, Q and R in qph00000..2.htm, each with its file, in a folder of its own.
    QString makeSite()
    {
        fixture::ProjectSetup setup;
        // The counter is the number of the next new page file, so 3 follows qph00002.htm.
        setup.htmlCounter = 3;
        // The third value is the colour. The three differ, so a restored row with the wrong colour
        // shows up in the comparison.
        setup.pages = {
            {"P", "qph00000.htm", 2}, {"Q", "qph00001.htm", 3}, {"R", "qph00002.htm", 4}};
        // Two lines of text, so that the bin's last column can be seen to hold only the first.
        return folders_.project(setup, [](const PageRow& row) {
            return row.title + QStringLiteral(" の一行目\n二行目");
        });
    }
    static QString folderOf(const QString& path) { return QFileInfo(path).absolutePath() + '/'; }

    // Selects `row` in lst_Main and presses Delete there, answering the question Yes.
    static void deleteByKeyboard(MainWindowHarness& h, int row)
    {
        auto* list = h.find<QListView>("lst_Main");
        // Row 0 of the list is the ＜新規＞ entry, so pages start at row 1: in a fresh site row 2 is
        // Q.
        list->setCurrentIndex(list->model()->index(row, 0));
        h.prompter.queueAnswers({AnswerYes});
        QTest::keyClick(list, Qt::Key_Delete);
    }

    // Alt+E opens 編集, R its 削除したﾍﾟｰｼﾞ entry.
    static void openBinByKeyboard(MainWindowHarness& h)
    {
        QTest::keyClick(h.window.get(), Qt::Key_E, Qt::AltModifier);
        if (QWidget* menu = QApplication::activePopupWidget())
            QTest::keyClick(menu, Qt::Key_R);
    }

private Q_SLOTS:
    void deleteThenRestoreByKeyboard()
    {
        const QString path = makeSite();
        // Read before the delete, which removes the file from the folder; the restored file is
        // compared with these bytes.
        const QByteArray file = fixture::readBytes(folderOf(path) + "qph00001.htm");
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.window->show();
        QApplication::setActiveWindow(h.window.get());
        // The key presses below need the window shown and active, unlike tests that trigger the
        // menu action directly.
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));

        deleteByKeyboard(h, 2);
        QCOMPARE(h.prompter.takePrompts(), QStringList{question("削除しますか")});
        QCOMPARE(h.listTitles(), QStringList({u8("＜新規＞"), "P", "R"}));
        QVERIFY(!QFile::exists(folderOf(path) + "qph00001.htm"));

        Seen seen;
        inBin(seen, [](QDialog& dialog) {
            // Tab from the list to 元に戻す, pressed with the space bar.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Space is pressed only if Tab really reached the restore button. With another tab
            // order nothing is restored and the list comparison below fails, instead of some other
            // button being pressed.
            if (QApplication::focusWidget()->objectName() == QLatin1String("cmd_Restore"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            (void)dialog;
        });
        // Returns only after the bin window has closed, so seen is complete from here on.
        openBinByKeyboard(h);

        QCOMPARE(seen.dialog, QStringLiteral("frm_Bin"));
        QCOMPARE(seen.names, QStringList({u8("削除したページ"), u8("元に戻す"), u8("完全に削除"),
                                          u8("閉じる")}));
        QVERIFY(seen.listHasFocus);
        const QList<QStringList> rows{{"Q", "qph00001.htm", u8("Q の一行目")}};
        QCOMPARE(seen.rows, rows);
        // A restored page goes to the top of the pages and is selected; it does not return to its
        // old place between P and R.
        QCOMPARE(h.listTitles(), QStringList({u8("＜新規＞"), "Q", "P", "R"}));
        QCOMPARE(h.pages().selectedRow(), 1);
        QCOMPARE(fixture::readBytes(folderOf(path) + "qph00001.htm"), file);
        const auto onDisk = h.onDisk(path);
        QVERIFY(onDisk);
        // The file holds the pages in the same order as the list, without the ＜新規＞ entry, and Q
        // has its old colour 3 again.
        QCOMPARE(*onDisk->readPages(), (std::vector<PageRow>{{"Q", "qph00001.htm", 3},
                                                             {"P", "qph00000.htm", 2},
                                                             {"R", "qph00002.htm", 4}}));
        QVERIFY(onDisk->history().binEntries()->empty());
        QVERIFY(h.prompter.prompts.isEmpty());
    }

    // 完全に削除 asks first, No being the default; only Yes empties the bin.
    void purgeAsksFirst()
    {
        const QString path = makeSite();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        deleteByKeyboard(h, 1);
        // The first delete takes P and moves Q up to row 1, so this one takes Q. The bin then
        // lists Q before P.
        deleteByKeyboard(h, 1);
        // Discards the two delete questions, so that the next comparison sees only the purge's
        // own.
        h.prompter.takePrompts();

        Seen declined;
        inBin(declined, [&h](QDialog& dialog) {
            h.prompter.queueAnswers({AnswerNo});
            press(dialog, "cmd_Purge");
        });
        h.action("mnu_DeletedPages")->trigger();
        QCOMPARE(declined.rows.size(), 2);
        QCOMPARE(declined.rows[0].at(0), QStringLiteral("Q")); // the newest first
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{questionDefaultNo("完全に削除しますか　元に戻せなくなります")});
        // Read from disk, so a purge that was declined in the window but still written to the file
        // would be noticed.
        QCOMPARE(h.onDisk(path)->history().binEntries()->size(), std::size_t(2));

        Seen confirmed;
        inBin(confirmed, [&h](QDialog& dialog) {
            h.prompter.queueAnswers({AnswerYes});
            press(dialog, "cmd_Purge");
        });
        h.action("mnu_DeletedPages")->trigger();
        h.prompter.takePrompts();
        const auto left = h.onDisk(path)->history().binEntries();
        // Yes removes a single entry, the top one: of Q and P only P is left. Neither comes back
        // to the page list.
        QCOMPARE(left->size(), std::size_t(1));
        QCOMPARE(left->at(0).row.title, QStringLiteral("P"));
        QCOMPARE(h.listTitles(), QStringList({u8("＜新規＞"), "R"}));
    }

    // A refused commit (a main title with a forbidden character) keeps the page listed.
    void deleteRefusedByTheFieldsKeepsThePage()
    {
        const QString path = makeSite();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        // The "<" makes the commit fail, and it fails only after the delete question was answered
        // Yes, which is why the question comes before the warning below.
        h.box("txt_MainTitle")->setText(QStringLiteral("a<b"));
        deleteByKeyboard(h, 2);
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList({question("削除しますか"),
                              warning("メインタイトルに無効な文字\",<>等が使用されています")}));
        QCOMPARE(h.listTitles(), QStringList({u8("＜新規＞"), "P", "Q", "R"}));
        // The page's file must stay along with its row; removing it ahead of the refused commit
        // would leave a listed page without a file.
        QVERIFY(QFile::exists(folderOf(path) + "qph00001.htm"));
    }

    // The bin's commits take the fields as the boxes hold them, typed or shown back trimmed.
    void restoresStoreTheFieldsAsTheBoxesHoldThem()
    {
        const QString path = makeSite();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        deleteByKeyboard(h, 1);
        deleteByKeyboard(h, 1);
        h.prompter.takePrompts();
        // Typed, never left: nothing committed it before the bin opens from the menu.
        h.box("txt_MainTitle")->setText(u8("  新しい題 "));
        // Filled inside the step, because the values between the two restores can no longer be
        // read once the window has closed.
        QStringList stored;

        Seen seen;
        inBin(seen, [&](QDialog& dialog) {
            press(dialog, "cmd_Restore");
            // The first restore commits the title as typed, spaces included, while the box
            // afterwards shows it trimmed.
            stored << h.onDisk(path)->readMainRecord()->mainTitle << h.box("txt_MainTitle")->text();
            press(dialog, "cmd_Restore");
            // The second restore commits what the box holds now, so the stored title loses its
            // spaces as well.
            stored << h.onDisk(path)->readMainRecord()->mainTitle;
        });
        h.action("mnu_DeletedPages")->trigger();

        QCOMPARE(stored, QStringList({u8("  新しい題 "), u8("新しい題"), u8("新しい題")}));
        // Q, the newest, is restored first and goes to the top; P then goes above it, which gives
        // P, Q, R.
        QCOMPARE(h.listTitles(), QStringList({u8("＜新規＞"), "P", "Q", "R"}));
        QVERIFY(h.prompter.prompts.isEmpty());
    }

    // A bin whose table replaces an entry by the next one of the same row kept one of two
    // deleted pages: such a file is refused at open with the way out, and once repaired,
    // two deletes of row 1 keep both pages, files and all.
    void craftedBinRefusedUntilRepaired()
    {
        const QString path = makeSite();
        const QString folder = folderOf(path);
        // With this rule a second entry with the same SortingKey silently deletes the first one
        // instead of failing, so the delete would report success and lose a page.
        QVERIFY(fixture::execSql(
            path, QStringLiteral("DROP TABLE t_Bin; CREATE TABLE t_Bin (BinId INTEGER PRIMARY KEY, "
                                 "DeletedAt TEXT, SortingKey INTEGER UNIQUE ON CONFLICT REPLACE, "
                                 "SubTitle TEXT, FileName TEXT, Color INTEGER, FileBytes BLOB)")));
        const QByteArray first = fixture::readBytes(folder + "qph00000.htm");
        const QByteArray second = fixture::readBytes(folder + "qph00001.htm");
        MainWindowHarness h;
        h.startUpAndOpen(path);
        // The definition of t_Bin no longer equals the template's text, and that difference alone
        // makes matchesTemplateShapes refuse the file, before any page is deleted.
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{warning(u8(msg::kForeignShapes) + '\n' + u8(msg::kRepairHint))});
        QVERIFY(!h.window->projectOpen());

        // Yes answers the backup question, and the queued path is the file the repair command
        // works on. Both must be in place before the trigger.
        h.prompter.queueAnswers({AnswerYes});
        h.chooser.answers.enqueue(path);
        h.action("mnu_Repaire")->trigger();
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList({question(msg::kBackupBeforeRepair), warning(msg::kRepairDone)}));
        h.window->openFileCommand(path);
        QVERIFY(h.window->projectOpen());
        h.window->show();
        QApplication::setActiveWindow(h.window.get());
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));

        deleteByKeyboard(h, 1);
        deleteByKeyboard(h, 1);
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList({question("削除しますか"), question("削除しますか")}));
        QCOMPARE(h.listTitles(), QStringList({u8("＜新規＞"), "R"}));

        Seen seen;
        // No step is passed: the window is only recorded and then closed.
        inBin(seen, nullptr);
        openBinByKeyboard(h);
        const QList<QStringList> rows{{"Q", "qph00001.htm", u8("Q の一行目")},
                                      {"P", "qph00000.htm", u8("P の一行目")}};
        QCOMPARE(seen.rows, rows);
        const auto bin = h.onDisk(path)->history().binEntries();
        QCOMPARE(bin->size(), std::size_t(2));
        // The newest entry comes first, so index 0 holds the bytes of Q's file and index 1 those
        // of P's. Both being there shows that the repaired table no longer replaces entries.
        QCOMPARE(bin->at(0).fileBytes, second);
        QCOMPARE(bin->at(1).fileBytes, first);
    }

    // The same refusal in the real box, shown over the real main window and answered on it.
    void craftedBinRefusedInTheRealBox()
    {
        const QString path = makeSite();
        // Here t_Bin keeps its own definition and the refusal comes from the other rule: an index
        // on a template table that the template does not have.
        QVERIFY(fixture::execSql(path, QStringLiteral("CREATE UNIQUE INDEX t_Bin_Key ON t_Bin "
                                                      "(SortingKey)")));
        QTemporaryDir settingsDir;
        QtSettingsStore settings(settingsDir.filePath(QStringLiteral("settings.ini")));
        // Keeps the version notice away, as the harness does; it would be a further box in the
        // list of shown texts.
        settings.setValue(QStringLiteral("Version"), QStringLiteral("LastVersion"),
                          QStringLiteral("01.24"));
        QtPrompter prompter;
        QueuedFileChooser chooser;
        RecordingLauncher launcher;
        MainWindow window({prompter,
                           chooser,
                           launcher,
                           settings,
                           QFileInfo(fixture::templatePath()).absolutePath(),
                           0,
                           {}});
        // The window takes the prompter when it is constructed, so the prompter can be given its
        // parent only afterwards.
        prompter.setParent(&window);
        window.startUp(QString());
        window.show();
        QStringList shown;
        QTimer answer;
        // openProject does not return while the box is up, so the answer has to come from a timer
        // running in the box's event loop. It repeats because the moment the box appears is not
        // known, and it records each box it dismisses, so a second one would fail the comparison.
        connect(&answer, &QTimer::timeout, &window, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            shown << box->text();
            box->button(QMessageBox::Ok)->click();
        });
        answer.start(10);

        window.openProject(path);

        answer.stop();
        QCOMPARE(shown, QStringList{u8(msg::kForeignShapes) + '\n' + u8(msg::kRepairHint)});
        QVERIFY(!window.projectOpen());
        // The refusal leaves the main window up with no project open.
        QVERIFY(window.isVisible());
    }

    // An entry whose colour no scheme has comes back in scheme 1, and the window says so.
    void restoredColorOutOfRangeIsTold()
    {
        const QString path = makeSite();
        {
            // The inner scope destroys this window, which keeps the project locked while it is
            // open, before the table is changed from outside.
            MainWindowHarness h;
            h.startUpAndOpen(path);
            deleteByKeyboard(h, 2);
        }
        QVERIFY(fixture::execSql(path, QStringLiteral("UPDATE t_Bin SET Color = 99")));
        MainWindowHarness h;
        h.startUpAndOpen(path);
        // Discards whatever opening the project has prompted, leaving only the restore's warning
        // to compare.
        h.prompter.takePrompts();
        Seen seen;
        inBin(seen, [](QDialog& dialog) { press(dialog, "cmd_Restore"); });
        h.action("mnu_DeletedPages")->trigger();

        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{warning(u8(msg::kRestoredDefaultColor).arg(99))});
        // Q was made with colour 3 and the bin now says 99; the restored row has 1, in the list
        // and in the file, and the warning names the 99.
        QCOMPARE(h.pages().row(1), (PageRow{"Q", "qph00001.htm", 1}));
        QCOMPARE(h.onDisk(path)->readPages()->front(), (PageRow{"Q", "qph00001.htm", 1}));
    }

    // The bin is empty in a new project; its window opens all the same, with nothing to press.
    void emptyBin()
    {
        const QString path = makeSite();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        Seen seen;
        // Starts as true, so the last check fails if the step never runs.
        bool restoreEnabled = true;
        inBin(seen, [&restoreEnabled](QDialog& dialog) {
            restoreEnabled =
                dialog.findChild<QPushButton*>(QStringLiteral("cmd_Restore"))->isEnabled();
        });
        h.action("mnu_DeletedPages")->trigger();
        QCOMPARE(seen.dialog, QStringLiteral("frm_Bin"));
        QVERIFY(seen.rows.isEmpty());
        QVERIFY(!restoreEnabled);
    }
};

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// here, after the class.
QTEST_MAIN(TestBinWindow)
#include "test_bin_window.moc"
