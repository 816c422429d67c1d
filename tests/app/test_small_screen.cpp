// SPDX-License-Identifier: GPL-3.0-or-later
// Windows of a fixed form on a screen smaller than the form, as the test's own screen says.
#include "insertion_dialogs.h"
#include "main_window_harness.h"
#include "scratch_folders.h"
#include "ui_metrics.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace pkp;

namespace {

// Every named control can be scrolled into view and then lies inside the visible part.
QStringList unreachable(QScrollArea& scroll, const QStringList& names)
{
    // An empty result means every name passed, which is what the callers compare against. A
    // failing control is listed by its name, with " (absent)" added when the scrolled widget has
    // no such child.
    QStringList missed;
    for (const QString& name : names) {
        auto* control = scroll.widget()->findChild<QWidget*>(name);
        if (!control) {
            missed << name + QStringLiteral(" (absent)");
            continue;
        }
        // Scroll first, measure second: mapTo() gives the position at the current scroll offset,
        // so a rectangle taken earlier would describe the old place.
        scroll.ensureWidgetVisible(control, 0, 0);
        const QRect shown(control->mapTo(scroll.viewport(), QPoint(0, 0)), control->size());
        // Overlap is enough, so a control larger than the viewport can still pass. isVisible() is
        // asked as well because a hidden widget keeps its geometry and could overlap too.
        if (!scroll.viewport()->rect().intersects(shown) || !control->isVisible())
            missed << name;
    }
    return missed;
}

} // namespace

// Both tests need the small screen that initTestCase() insists on. They share unreachable(), once
// for the main window and once for each dialog inside its modal loop.
class SmallScreenTest : public QObject {
    Q_OBJECT
private:
    fixture::ScratchFolders dir_;

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode moves the QStandardPaths locations away from the user's own, so it is set
        // before a window exists.
        QStandardPaths::setTestModeEnabled(true);
        // The size must match exactly: on a larger screen the forms might fit and there would be
        // nothing to scroll. When this fails, Qt Test runs none of the test functions.
        QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry().size() == QSize(480, 320),
                 "run with the offscreen screen of data/small_screen.json");
    }

    void mainWindowScrolls()
    {
        fixture::ProjectSetup setup;
        setup.htmlCounter = 1;
        setup.pages = {{"P", "qph00000.htm", 2}};
        const QString path = dir_.project(setup);
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.window->show();
        QApplication::setActiveWindow(h.window.get());
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
        const QRect area = h.window->screen()->availableGeometry();
        // frameGeometry() takes in the title bar and borders, so the whole window has to fit and
        // not just its contents.
        QVERIFY(area.contains(h.window->frameGeometry()));
        auto* scroll = h.find<QScrollArea>("formScroll");
        QVERIFY(scroll);
        QCOMPARE(scroll->widget()->objectName(), QStringLiteral("client"));
        // At 96 dpi a pixel is 15 twips, which makes the form 530 by 458 pixels, more than 480 by
        // 320 both ways. The window shrinks but the form inside does not.
        QCOMPARE(scroll->widget()->size(),
                 QSize(twipsToPixels(7950), twipsToPixels(6870)));    // the form keeps its places
        // A fixed window has equal minimum and maximum sizes, so a strict difference shows that
        // the width can change.
        QVERIFY(h.window->minimumWidth() < h.window->maximumWidth()); // resizable now
        QCOMPARE(unreachable(*scroll, {"txt_MainTitle", "lst_Main", "cmd_Up", "cmd_Down",
                                       "txt_BackName", "txt_BackURL"}),
                 QStringList());
        // Still the same window: typing in a box reaches the page list's caption.
        QCOMPARE(h.box("txt_MainTitle")->window(), h.window.get());
    }

    // Each insertion dialog in its real modal loop: on the screen, every control in reach,
    // and Cancel pressed on the dialog itself.
    void insertionDialogsScroll_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("controls"); // none: the form fits and stays as it is
        QTest::newRow("frm_Link") << "frm_Link"
                                  << QStringList{"txt_LinkName", "txt_LinkURL", "cmb_SitePages",
                                                 "cmd_Ok", "cmd_Cancel"};
        QTest::newRow("frm_Word") << "frm_Word"
                                  << QStringList{"txt_Word",   "chk_Bold", "chk_Red",   "chk_Blink",
                                                 "chk_Center", "cmd_Ok",   "cmd_Cancel"};
        QTest::newRow("frm_Image") << "frm_Image" << QStringList();
    }
    void insertionDialogsScroll()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, controls);
        // Locals are destroyed in reverse order, so the prompter and the owner outlive the dialog
        // that was given them.
        ScriptedPrompter prompter;
        QWidget owner;
        std::unique_ptr<InsertionDialog> dialog;
        if (kind == QLatin1String("frm_Link"))
            dialog = std::make_unique<LinkDialog>(&owner, &owner);
        else if (kind == QLatin1String("frm_Word"))
            dialog = std::make_unique<WordDialog>(&owner, &owner);
        else
            dialog = std::make_unique<ImageDialog>(prompter, &owner, &owner);
        owner.show();
        bool onScreen = false;
        // Starts as a failure, so a callback that finds no modal dialog and returns early cannot
        // pass the comparison below.
        QStringList missed{QStringLiteral("(not shown)")};
        // exec() blocks until the dialog closes, so the checks are queued beforehand and run in
        // its event loop. Capturing by reference works because this function is still waiting in
        // exec() at that time.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!shown)
                return;
            onScreen = shown->screen()->availableGeometry().contains(shown->frameGeometry());
            auto* scroll = shown->findChild<QScrollArea*>(QStringLiteral("formScroll"));
            // An empty list turns the expectation round: finding a scroll area is then the
            // failure.
            if (controls.isEmpty())
                missed = scroll ? QStringList{"(a scroll area)"} : QStringList();
            else
                missed = scroll ? unreachable(*scroll, controls) : QStringList{"(no scroll area)"};
            if (auto* cancel = shown->findChild<QPushButton*>(QStringLiteral("cmd_Cancel")))
                cancel->click();
            // Closes the dialog when Cancel is missing or did nothing; otherwise exec() would
            // never return and the test would hang.
            if (shown->isVisible())
                shown->reject();
        });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QVERIFY(onScreen);
        QCOMPARE(missed, QStringList());
        QVERIFY(!dialog->insertion());
    }
};

QTEST_MAIN(SmallScreenTest)
#include "test_small_screen.moc"
