// SPDX-License-Identifier: GPL-3.0-or-later
// Menu captions that share a mnemonic: each Alt+letter moves on to the next menu with it.
#include "main_window_harness.h"
#include "scratch_folders.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

using namespace pkp;

namespace {

// The title of the open menu of the bar, or "-" when none is open.
QString openMenu()
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu ? menu->title() : QStringLiteral("-");
}

// Presses the keys ("Alt+H", "Esc", "H") where a user's keystrokes go: the open menu, else
// the focused control, else the window.
void press(const QString& key)
{
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget() ? QApplication::focusWidget()
                                             : QApplication::activeWindow();
    if (!target)
        return;
    const QKeySequence sequence(key);
    const QKeyCombination combination = sequence[0];
    QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    QApplication::processEvents();
}

} // namespace

class MenuMnemonicsTest : public QObject {
    Q_OBJECT
private:
    fixture::ScratchFolders dir_;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sharedLetterMovesOn_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("shown"); // the open menu after each key
        QTest::addColumn<bool>("projectOpen");
        const QString html = QStringLiteral("HTML(&H)");
        const QString help = QStringLiteral("ﾍﾙﾌﾟ(&H)");
        QTest::newRow("Alt+H thrice")
            << QStringList{"Alt+H", "Alt+H", "Alt+H"} << QStringList{html, help, html} << true;
        QTest::newRow("closed between")
            << QStringList{"Alt+H", "Esc", "Esc", "Alt+H", "Esc", "Esc", "Alt+H"}
            << QStringList{html, "-", "-", help, "-", "-", html} << true;
        QTest::newRow("from another menu")
            << QStringList{"Alt+E", "Alt+H", "Alt+H"}
            << QStringList{QStringLiteral("編集(&E)"), html, help} << true;
        // Without a project HTML is off: the letter goes to ﾍﾙﾌﾟ alone.
        QTest::newRow("HTML off") << QStringList{"Alt+H", "Esc", "Esc", "Alt+H", "Alt+H"}
                                  << QStringList{help, "-", "-", help, help} << false;
    }
    void sharedLetterMovesOn()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, shown);
        QFETCH(bool, projectOpen);
        fixture::ProjectSetup setup;
        setup.htmlCounter = 1;
        setup.pages = {{"P", "qph00000.htm", 2}};
        const QString path = dir_.project(setup);
        MainWindowHarness h;
        if (projectOpen)
            h.startUpAndOpen(path);
        else
            h.window->startUp({});
        h.window->show();
        QApplication::setActiveWindow(h.window.get());
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
        if (projectOpen)
            h.box("txt_MainTitle")->setFocus();
        QStringList seen;
        for (const QString& key : keys) {
            press(key);
            seen << openMenu();
        }
        QCOMPARE(seen, shown);
    }
};

QTEST_MAIN(MenuMnemonicsTest)
#include "test_menu_mnemonics.moc"
