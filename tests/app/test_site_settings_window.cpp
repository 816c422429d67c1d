// SPDX-License-Identifier: GPL-3.0-or-later
// HTML > ｻｲﾄの設定 in the real main window: reached by keyboard, its three settings stored in
// the project, every file rewritten on OK, and a rewrite cancelled part way finished at the
// next open.
#include "main_window_harness.h"

#include "index_page.h"
#include "page_file.h"
#include "project_database.h"
#include "scratch_folders.h"
#include "site_events.h"
#include "site_settings.h"
#include "text_file.h"
#include "utf8_text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace pkp;

namespace {

// Also the counter of the project, as the files are numbered from 0 to 29. It has to be large
// enough for the cancel test to stop the rewrite before the last page.
constexpr int kPages = 30;

// The colours run from 1 to 7 and start over: page 6 has 7, page 7 has 1 again.
PageRow rowOf(int i)
{
    return {QStringLiteral("ページ%1").arg(i), pageFileName(i), i % 7 + 1};
}

// The number in the text makes each page differ, so a text written into the wrong file shows up.
QString textOf(int i)
{
    return QStringLiteral("%1 番目の本文\n二行目").arg(i);
}

// The expected bytes of a page file, put together by the program's own pageFileText. Comparing
// with them shows that a rewrite gives the same file as writing the page afresh with that head; it
// does not test the HTML itself.
QByteArray pageBytes(int i, const PageHead& head)
{
    const PageRow row = rowOf(i);
    return encodeCp932(pageFileText(row.title, row.color, textOf(i), head));
}

// What a step found in the settings window, kept for comparison after the window has closed. The
// names are those of six controls followed by two button captions, while checked has only the five
// boxes, the count being kept by itself.
struct Seen {
    QString dialog;
    QString title;
    QStringList names;
    QList<bool> checked;
    int count = 0;
    // Starts as true, so that finding it false proves the spin box was really looked at.
    bool countEnabled = true;
    bool firstHasFocus = false;
};

// Records the settings window, then ticks the boxes named in `tick` and presses `button`.
ScriptedWindows::Step answer(Seen& seen, QStringList tick, const char* button)
{
    // The record is held by reference and must outlive the window; the names to tick are copied.
    return [&seen, tick, button](QDialog& dialog) {
        QApplication::setActiveWindow(&dialog);
        // Focus and Tab need an active window. If it does not become active, the window is closed
        // with the record left empty, so the test fails on its comparisons and does not hang in
        // the modal loop.
        if (!QTest::qWaitForWindowActive(&dialog)) {
            dialog.reject();
            return;
        }
        seen.dialog = dialog.objectName();
        seen.title = dialog.windowTitle();
        for (const char* name : {"chk_Phone", "chk_Charset", "chk_Robots", "chk_WhatsNew",
                                 "spn_WhatsNewCount", "chk_LastUpdated"}) {
            auto* control = dialog.findChild<QWidget*>(QLatin1String(name));
            // A missing control leaves an empty name, which keeps the later ones in their places
            // in the comparison.
            seen.names << (control ? control->accessibleName() : QString());
            if (auto* box = qobject_cast<QCheckBox*>(control))
                seen.checked << box->isChecked();
            if (auto* spin = qobject_cast<QSpinBox*>(control)) {
                seen.count = spin->value();
                seen.countEnabled = spin->isEnabled();
            }
        }
        for (const char* name : {"cmd_OK", "cmd_Cancel"}) {
            auto* push = dialog.findChild<QPushButton*>(QLatin1String(name));
            seen.names << (push ? push->text() : QString());
        }
        seen.firstHasFocus =
            QApplication::focusWidget() &&
            QApplication::focusWidget()->objectName() == QLatin1String("chk_Phone");
        // Tab from box to box, the space bar ticking those asked for.
        for (const char* name : {"chk_Phone", "chk_Charset", "chk_Robots", "chk_WhatsNew",
                                 "spn_WhatsNewCount", "chk_LastUpdated"}) {
            // The focus is read afresh each round and must be on the box of that round, which
            // tests the tab order too. Tab passes over a disabled count, putting the focus one
            // control ahead, so chk_LastUpdated can be ticked here only while chk_WhatsNew is on.
            // Space toggles: naming a box that is stored as on turns it off.
            QWidget* focus = QApplication::focusWidget();
            if (focus && tick.contains(QLatin1String(name)) &&
                focus->objectName() == QLatin1String(name))
                QTest::keyClick(focus, Qt::Key_Space);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        if (dialog.isVisible())
            dialog.findChild<QPushButton*>(QLatin1String(button))->click();
    };
}

} // namespace

class TestSiteSettingsWindow : public QObject {
    Q_OBJECT
private:
    // Keeps the project folders after makeSite has returned, since the tests hold nothing but a
    // path, and one of them opens the same project twice.
    fixture::ScratchFolders folders_;

    // A site whose files were all written with the settings off.
    QString makeSite()
    {
        fixture::ProjectSetup setup;
        setup.htmlCounter = kPages;
        for (int i = 0; i < kPages; ++i)
            setup.pages.push_back(rowOf(i));
        // The text goes by the order of the calls and not by the row, so it relies on being asked
        // once for each page, in the order of the list.
        int page = 0;
        return folders_.project(setup, [&page](const PageRow&) { return textOf(page++); });
    }
    // Ends in a slash because the callers append the file name directly.
    static QString folderOf(const QString& path) { return QFileInfo(path).absolutePath() + '/'; }

    // The index page expected for the given head. Its rows are read back from the project on disk,
    // and its fields are the untouched ones of a new project, so it fits only tests that leave the
    // main window's own fields alone.
    static QByteArray indexOn(MainWindowHarness& h, const QString& path, const PageHead& head)
    {
        MainPageState fields;
        fields.editLinkPosition = 1;
        const auto rows = h.onDisk(path)->readPages();
        return indexPageBytes(fields, *rows, head);
    }

    // Alt+H opens HTML, G its ｻｲﾄの設定 entry.
    static void openSettingsByKeyboard(MainWindowHarness& h)
    {
        // The menu shortcut works only in a shown and active window.
        h.window->show();
        QApplication::setActiveWindow(h.window.get());
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
        QTest::keyClick(h.window.get(), Qt::Key_H, Qt::AltModifier);
        // An open menu takes the keyboard, so the second key goes to the popup. That key opens the
        // settings window, whose answer must already be queued by then.
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_G);
    }

private Q_SLOTS:
    void okRewritesEveryFile()
    {
        const QString path = makeSite();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        Seen seen;
        h.windows.queue(answer(seen, {"chk_Phone", "chk_Charset", "chk_Robots"}, "cmd_OK"));
        openSettingsByKeyboard(h);

        QCOMPARE(h.windows.ran, QStringList{QStringLiteral("frm_SiteSettings")});
        QCOMPARE(seen.title, u8("ｻｲﾄの設定"));
        QCOMPARE(
            seen.names,
            QStringList({u8("スマートフォンでも読みやすくする"), u8("文字コードをページに書く"),
                         u8("検索エンジンに載せない (検索避け)"), u8("更新履歴を載せる"),
                         u8("件数"), u8("最終更新日を載せる"), u8("OK"), u8("キャンセル")}));
        QCOMPARE(seen.checked, QList<bool>({false, false, false, false, false}));
        QCOMPARE(seen.count, 10);
        QVERIFY(!seen.countEnabled); // until 更新履歴を載せる is ticked
        QVERIFY(seen.firstHasFocus);
        // The three flags stand in the order phone, charset, robots.
        const PageHead allOn{true, true, true};
        for (int i = 0; i < kPages; ++i) {
            QCOMPARE(fixture::readBytes(folderOf(path) + pageFileName(i)), pageBytes(i, allOn));
            // The text read back must be the bare page text: what the settings put into the file
            // must not turn up in it.
            QCOMPARE(readPageText(folderOf(path), pageFileName(i)), textOf(i));
        }
        QCOMPARE(fixture::readBytes(folderOf(path) + "index.htm"), indexOn(h, path, allOn));
        QCOMPARE(fixture::readBytes(folderOf(path) + "robots.txt"), robotsFileContent());
        QCOMPARE(siteHeadOf(*h.onDisk(path)), allOn);
        QVERIFY(h.prompter.prompts.isEmpty());

        // Shown again, the window holds what was stored; one box off rewrites once more.
        Seen again;
        // The box is on by now, so the space bar turns it off and leaves the other two as they
        // were.
        h.windows.queue(answer(again, {"chk_Robots"}, "cmd_OK"));
        h.action("mnu_SiteSettings")->trigger();
        QCOMPARE(again.checked, QList<bool>({true, true, true, false, false}));
        const PageHead twoOn{true, true, false};
        QCOMPARE(fixture::readBytes(folderOf(path) + pageFileName(3)), pageBytes(3, twoOn));
        QCOMPARE(fixture::readBytes(folderOf(path) + "index.htm"), indexOn(h, path, twoOn));
        // The robots.txt that the program wrote goes away again with the setting that called for
        // it.
        QVERIFY(!QFile::exists(folderOf(path) + "robots.txt"));
    }

    void cancelChangesNothing()
    {
        const QString path = makeSite();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        // Has index.htm written before the settings window opens, so that there is something to
        // compare afterwards.
        QVERIFY(h.window->commitMainPage());
        const QByteArray index = fixture::readBytes(folderOf(path) + "index.htm");
        QCOMPARE(index, indexOn(h, path, {}));
        Seen seen;
        h.windows.queue(answer(seen, {"chk_Phone", "chk_Robots"}, "cmd_Cancel"));
        h.action("mnu_SiteSettings")->trigger();
        // Proves that the window came up and was answered; without this, a window that did not
        // open would pass as one that changed nothing.
        QCOMPARE(seen.dialog, QStringLiteral("frm_SiteSettings"));
        for (int i = 0; i < kPages; ++i)
            QCOMPARE(fixture::readBytes(folderOf(path) + pageFileName(i)), pageBytes(i, {}));
        QCOMPARE(fixture::readBytes(folderOf(path) + "index.htm"), index);
        QCOMPARE(siteHeadOf(*h.onDisk(path)), PageHead{});
        QVERIFY(!QFile::exists(folderOf(path) + "robots.txt"));
    }

    // Ticked, 更新履歴 lists a page saved in the editor at the top of index.htm at once.
    void savedPageTopsTheListOfUpdates()
    {
        const QString path = makeSite();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        Seen seen;
        h.windows.queue(answer(seen, {"chk_WhatsNew", "chk_LastUpdated"}, "cmd_OK"));
        h.action("mnu_SiteSettings")->trigger();
        const auto onDisk = h.onDisk(path);
        QCOMPARE(indexOptionsOf(*onDisk), (IndexOptions{true, 10, true}));
        Seen again;
        // Ticks nothing and cancels: this second visit only reads what was stored.
        h.windows.queue(answer(again, {}, "cmd_Cancel"));
        h.action("mnu_SiteSettings")->trigger();
        QCOMPARE(again.checked, QList<bool>({false, false, false, true, true}));
        QVERIFY(again.countEnabled);
        QCOMPARE(siteHeadOf(*onDisk), PageHead{});

        QByteArray whileEditing;
        h.windows.queue("frm_Edit", [&](QWidget* editor) {
            auto* text = editor->findChild<QPlainTextEdit*>(QStringLiteral("txt_Edit"));
            text->setPlainText(text->toPlainText() + QStringLiteral("\n追記"));
            editor->findChild<QAction*>(QStringLiteral("mnu_Save"))->trigger();
            // Read between saving and closing, to show that the save alone brings index.htm up to
            // date, without waiting for the editor to close.
            whileEditing = fixture::readBytes(folderOf(path) + "index.htm");
            editor->findChild<QAction*>(QStringLiteral("mnu_Close"))->trigger();
        });
        // Selects the page of qph00004.htm, as the expected link below shows: the position is one
        // above the file number.
        h.pages().select(5);
        h.window->updateCommand();

        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        // The one date fills both places marked %1. The block is matched from heading to closing
        // tag, so page 4 must be the sole entry, and the thirty pages written when the site was
        // made do not appear.
        const QByteArray lines = encodeCp932(
            QStringLiteral("<h2>更新履歴</h2>\r\n<p>%1 <a href=\"qph00004.htm\">ページ4</a> "
                           "更新</p>\r\n<p>最終更新日: %1</p>\r\n</center>")
                .arg(today));
        QVERIFY2(whileEditing.contains(lines), whileEditing.right(400).constData());
        QVERIFY(fixture::readBytes(folderOf(path) + "index.htm").contains(lines));
        QVERIFY(h.prompter.prompts.isEmpty());
    }

    // The user's robots.txt stays; the program says what to add to it.
    void theUsersRobotsFileStays()
    {
        const QString path = makeSite();
        const QByteArray theirs = "User-agent: *\nDisallow: /cgi-bin/\n";
        // Put there before the program first opens the project, with content the program would not
        // write, so it can only be taken as the user's own.
        QVERIFY(fixture::writeBytes(folderOf(path) + "robots.txt", theirs));
        MainWindowHarness h;
        h.startUpAndOpen(path);
        Seen seen;
        h.windows.queue(answer(seen, {"chk_Robots"}, "cmd_OK"));
        h.action("mnu_SiteSettings")->trigger();
        QCOMPARE(fixture::readBytes(folderOf(path) + "robots.txt"), theirs);
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{warning(
                     u8("フォルダには、このプログラムが作ったものではない robots.txt があるため、"
                        "そのままにしました。検索エンジンに載せないようにするには、その robots.txt "
                        "の「User-agent: *」の下に次の1行を加えて下さい:\nDisallow: /"))});
        // Leaving robots.txt alone does not hold back the rest: the pages still get their robots
        // head.
        QCOMPARE(fixture::readBytes(folderOf(path) + pageFileName(0)),
                 pageBytes(0, PageHead{false, false, true}));
    }

    // キャンセル in the progress window stops between two files; the next open does the rest.
    void cancelledRewriteIsFinishedAtTheNextOpen()
    {
        const QString path = makeSite();
        bool sawProgress = false;
        QString cancelCaption;
        {
            MainWindowHarness h({}, {}, nullptr, nullptr, {}, {}, 0);
            h.startUpAndOpen(path);
            // The rewrite runs inside the trigger call below, so the button can only be pressed
            // from a timer that fires while it is going on.
            QTimer presser;
            QObject::connect(&presser, &QTimer::timeout, [&] {
                auto* progress =
                    h.window->findChild<QProgressDialog*>(QStringLiteral("frm_RewriteProgress"));
                // Too early, as the progress window is not up yet; the next tick looks again.
                if (!progress || !progress->isVisible())
                    return;
                sawProgress = true;
                auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("cmd_Cancel"));
                cancelCaption = cancel ? cancel->text() : QString();
                if (cancel)
                    cancel->click();
                presser.stop();
            });
            // An interval of 0 fires as soon as the event loop has nothing else to do, so the
            // press comes well before thirty files are done.
            presser.start(0);
            Seen seen;
            h.windows.queue(answer(seen, {"chk_Charset"}, "cmd_OK"));
            h.action("mnu_SiteSettings")->trigger();
            presser.stop();
            QCOMPARE(h.prompter.takePrompts(),
                     QStringList{warning("ページの書き換えを中止しました。残りのページは次に"
                                         "プロジェクトを開いたときに書き換えます")});
        }
        QVERIFY(sawProgress);
        QCOMPARE(cancelCaption, u8("キャンセル"));
        const PageHead charset{false, true, false};
        int rewritten = 0;
        for (int i = 0; i < kPages; ++i) {
            const QByteArray bytes = fixture::readBytes(folderOf(path) + pageFileName(i));
            // A file is wholly old or wholly new: the cancel takes effect between files and leaves
            // none half written.
            QVERIFY(bytes == pageBytes(i, {}) || bytes == pageBytes(i, charset));
            rewritten += bytes == pageBytes(i, charset);
        }
        // There is no lower bound, since the press may come before the first page is written.
        QVERIFY(rewritten < kPages);

        // A second main window on the same project, built after the first is gone. Opening it is
        // enough to finish the pages, with no settings window and no prompt.
        MainWindowHarness next;
        next.startUpAndOpen(path);
        for (int i = 0; i < kPages; ++i)
            QCOMPARE(fixture::readBytes(folderOf(path) + pageFileName(i)), pageBytes(i, charset));
        // The mark for unfinished work must be cleared as well, or each later open would start the
        // rewrite again.
        QVERIFY(!headRewritePending(*next.onDisk(path)));
        QVERIFY(next.prompter.prompts.isEmpty());
    }
};

QTEST_MAIN(TestSiteSettingsWindow)
#include "test_site_settings_window.moc"
