// SPDX-License-Identifier: GPL-3.0-or-later
// Which row of the page list is selected as the focus and the keys move, in the real window.
#include "main_window_harness.h"
#include "scratch_folders.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

using namespace pkp;

namespace {

// The list puts its ＜新規＞ row at 0, so P, Q and R are rows 1 to 3 in the tests below.
fixture::ProjectSetup threePages()
{
    fixture::ProjectSetup setup;
    setup.htmlCounter = 3;
    setup.pages = {{"P", "qph00000.htm", 2}, {"Q", "qph00001.htm", 3}, {"R", "qph00002.htm", 4}};
    return setup;
}

// A real box takes the focus away from the main window while the question is up.
void showRealMessageBox(QWidget* window)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("ぽこぺHTML"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No, window);
    // show() does not wait for a button as exec() would; the answer itself comes from the
    // prompter's queue.
    box.show();
    QApplication::setActiveWindow(&box);
    // A failing QVERIFY returns from this helper alone: the test is marked as failed, but the
    // command that asked the question goes on.
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QVERIFY(QApplication::activeWindow() == &box);
    box.close();
}

} // namespace

class ListSelectionTest : public QObject {
    Q_OBJECT
private:
    fixture::ScratchFolders dir_;

    // Page files are written beside the project so that deleting a row has a file to remove.
    QString project()
    {
        const QString path = dir_.project(threePages());
        const QString folder = QFileInfo(path).absolutePath();
        for (const char* name : {"qph00000.htm", "qph00001.htm", "qph00002.htm"})
            fixture::writeBytes(folder + QLatin1Char('/') + QLatin1String(name), "page");
        return path;
    }

    // The window has to be active before the focus checks mean anything, as hasFocus() is false in
    // an inactive window. Returning bool lets the caller stop with its own QVERIFY.
    static bool showOpened(MainWindowHarness& h, const QString& path)
    {
        h.startUpAndOpen(path);
        h.window->show();
        QApplication::setActiveWindow(h.window.get());
        return QTest::qWaitForWindowActive(h.window.get());
    }

    static QListView* list(MainWindowHarness& h) { return h.find<QListView>("lst_Main"); }

    // The page list and the view are asked separately, so that a row selected in just one of them
    // is noticed.
    static bool nothingSelected(MainWindowHarness& h)
    {
        return h.pages().selectedRow() == -1 && !list(h)->selectionModel()->hasSelection();
    }

private Q_SLOTS:
    void focusBackFromTheDeleteQuestionSelectsNothing()
    {
        const QString path = project();
        MainWindowHarness h;
        QVERIFY(showOpened(h, path));
        list(h)->setFocus(Qt::OtherFocusReason);
        h.pages().select(2);
        QVERIFY(h.action("mnu_Delete")->isEnabled());
        // While the question is asked, the callback makes a real box active and closes it, so the
        // main window is inactive in the middle of the command. The queued Yes then deletes Q, row
        // 2.
        h.prompter.onPrompt = [&h](const QString&) { showRealMessageBox(h.window.get()); };
        h.prompter.queueAnswers({AnswerYes});

        h.window->deleteCommand();
        h.prompter.onPrompt = nullptr;
        // The window gets the focus back once the command has run, as after a real box.
        QApplication::setActiveWindow(h.window.get());
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));

        QVERIFY(list(h)->hasFocus());
        QVERIFY(nothingSelected(h));
        QCOMPARE(h.listTitles(), (QStringList{"＜新規＞", "P", "R"}));
        QVERIFY(h.action("mnu_Delete")->isEnabled()); // the Edit menu keeps its state
        // Dropping the delete question first leaves the next comparison with the warning alone.
        h.prompter.takePrompts();
        QTest::keyClick(list(h), Qt::Key_Delete);
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{warning("削除するタイトルを選択して下さい")});
        QTest::keyClick(list(h), Qt::Key_Return);
        QVERIFY(h.prompter.prompts.isEmpty());
        QVERIFY(nothingSelected(h));
    }

    void tabIntoTheListSelectsNothing()
    {
        const QString path = project();
        MainWindowHarness h;
        QVERIFY(showOpened(h, path));
        h.box("txt_MainTitle")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(h.box("txt_MainTitle"), Qt::Key_Tab);
        QVERIFY(list(h)->hasFocus());
        QVERIFY(nothingSelected(h));
        QVERIFY(!h.action("mnu_Delete")->isEnabled());
    }

    void selectionKeysSelectAfterTheFocusCameIn_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("selected");
        // Rows count from ＜新規＞ at 0. After the Tab nothing is selected, yet the keys move as if
        // from row 0: Down reaches 1, while Up, Home and PgUp stay on 0 and select it. PgDn goes
        // as far as End, to 3.
        QTest::newRow("Down") << int(Qt::Key_Down) << 1;
        QTest::newRow("Up on the first row") << int(Qt::Key_Up) << 0;
        QTest::newRow("Home on the first row") << int(Qt::Key_Home) << 0;
        QTest::newRow("End") << int(Qt::Key_End) << 3;
        QTest::newRow("PgDn") << int(Qt::Key_PageDown) << 3;
        QTest::newRow("PgUp") << int(Qt::Key_PageUp) << 0;
    }
    void selectionKeysSelectAfterTheFocusCameIn()
    {
        QFETCH(int, key);
        QFETCH(int, selected);
        const QString path = project();
        MainWindowHarness h;
        QVERIFY(showOpened(h, path));
        h.box("txt_MainTitle")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(h.box("txt_MainTitle"), Qt::Key_Tab);
        QVERIFY(nothingSelected(h));

        QTest::keyClick(list(h), Qt::Key(key));

        QCOMPARE(h.pages().selectedRow(), selected);
        QVERIFY(list(h)->selectionModel()->isSelected(h.pages().index(selected)));
        // Row 0 is the entry for a new page and cannot be deleted, so Delete is enabled from row 1
        // on.
        QCOMPARE(h.action("mnu_Delete")->isEnabled(), selected > 0);
    }
};

QTEST_MAIN(ListSelectionTest)
#include "test_list_selection.moc"
