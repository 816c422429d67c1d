// SPDX-License-Identifier: GPL-3.0-or-later
// ﾌｧｲﾙ > ｻｲﾄの点検 through the real main window: the list, the way to the editor, the outside
// links.
#include "link_fetch.h"
#include "main_window_harness.h"
#include "page_file.h"
#include "project_folder.h"
#include "qt_prompter.h"
#include "site_check_window.h"
#include "test_servers.h"
#include "utf8_text.h"
#include "web_server.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace pkp;

namespace {

// Looks through the whole tree of widgets under the parent by object name. The result is null when
// no child has both that name and that type, and the callers use it unchecked, so renaming a
// control in the window means renaming it here too.
template <typename T> T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QLatin1String(name));
}

// Flattens each top-level row into page|line|message, in the order shown. An empty column leaves
// its two bars side by side, as in the row of a page that cannot be read.
QStringList rowsOf(QWidget* window)
{
    auto* list = child<QTreeWidget>(window, "lst_SiteCheck");
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
    }
    return rows;
}

// Wraps the real fetching with a short or long time limit, so that a test can decide how long an
// unanswered link may hold it up. The seconds are captured by value because the returned function
// outlives this call; the cancel flag goes through by reference, so that a cancel set later still
// reaches fetchLinks.
LinkChecking realLinkCheck(int seconds)
{
    return [seconds](const LinkCheckRequest& request, const std::atomic<bool>& cancel) {
        // The request comes in as const, so the limits are set on a copy; the rest of it passes on
        // as the window made it.
        LinkCheckRequest limited = request;
        limited.connectSeconds = seconds;
        limited.totalSeconds = seconds;
        return fetchLinks(limited, cancel);
    };
}

} // namespace

class TestSiteCheckWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this once, ahead of the tests, so both the paths and the environment are settled
    // before any main window is built.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The servers are on this machine; a proxy of the environment would stand between.
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            qunsetenv(name);
    }
    void listsFaultsAndReturnOpensTheLine();
    void cleanSiteSaysSo();
    void indexRowStaysAndDoubleClickOpens();
    void outsideLinksAreFetchedOffTheWindowThread();
    void cancelEndsTheOutsideCheck();
    void realBoxOverTheRealWindow();

private:
    // Kept in the object because the tests go on using the folder after openSite has returned.
    // Each openSite replaces the site of the test before.
    std::unique_ptr<fixture::ProjectFolder> site_;

    // Builds a site of two pages and opens it in the main window. The first text goes into
    // qph00000.htm, the second into qph00001.htm, so a test decides by argument which page has
    // faults.
    void openSite(MainWindowHarness& h, const QString& faultyText, const QString& cleanText)
    {
        site_ = std::make_unique<fixture::ProjectFolder>();
        fixture::ProjectSetup setup;
        setup.mainTitle = u8("サイト");
        setup.htmlCounter = 2;
        setup.pages = {{u8("日記"), QStringLiteral("qph00000.htm"), 1},
                       {u8("写真"), QStringLiteral("qph00001.htm"), 1}};
        QVERIFY(site_->make(setup, [&](const PageRow& row) {
            return row.fileName == QLatin1String("qph00000.htm") ? faultyText : cleanText;
        }));
        // Only has to exist, so that the pages' references to it are not listed as missing; its
        // four bytes are no real picture.
        QVERIFY(fixture::writeBytes(site_->file(QStringLiteral("photo.jpg")), "jpeg"));
        h.window->startUp(QString());
        QVERIFY(!h.action("mnu_SiteCheck")->isEnabled()); // no project yet
        h.openThroughDialog(site_->path);
        QVERIFY(h.window->projectOpen());
        h.prompter.takePrompts();
    }
};

// The three steps are queued before the menu entry is triggered, since the windows open one after
// another inside that single call. The steps mostly just record, and the comparisons come once
// everything has closed.
void TestSiteCheckWindow::listsFaultsAndReturnOpensTheLine()
{
    MainWindowHarness h;
    openSite(h, u8("一行目\n<img src=\"photo.jpg\">\n三行目\n<a href=\"gone.htm\">消えた</a>\n"),
             u8("<img src=\"photo.jpg\" alt=\"写真\">"));
    QVERIFY(h.action("mnu_SiteCheck")->isEnabled());
    QStringList rows;
    QString title;
    QString boxCaption;
    // Starts as true so that the check for an unticked box cannot pass if the step did not run.
    bool boxTicked = true;
    h.windows.queue("frm_SiteCheck", [&](QWidget* window) {
        title = window->windowTitle();
        rows = rowsOf(window);
        boxCaption = child<QCheckBox>(window, "chk_External")->text();
        boxTicked = child<QCheckBox>(window, "chk_External")->isChecked();
        auto* list = child<QTreeWidget>(window, "lst_SiteCheck");
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0)); // the missing link, line 4
        QTest::keyClick(list, Qt::Key_Return);
    });
    int caretLine = 0;
    h.windows.queue("frm_Edit", [&](QWidget* editor) {
        auto* text = editor->findChild<QPlainTextEdit*>();
        caretLine = text->textCursor().blockNumber() + 1;
        static_cast<QDialog*>(editor)->reject();
    });
    QStringList rowsAgain;
    // Leaving the editor brings the check window up again, so a second step must be waiting to
    // close it.
    h.windows.queue("frm_SiteCheck", [&](QWidget* window) {
        rowsAgain = rowsOf(window);
        child<QPushButton>(window, "cmd_Close")->click();
    });
    h.action("mnu_SiteCheck")->trigger();

    QCOMPARE(title, u8("ｻｲﾄの点検"));
    QCOMPARE(boxCaption, u8("外部リンクも確かめる"));
    QVERIFY(!boxTicked);
    // The fault first, the advice apart after it.
    QCOMPARE(rows,
             QStringList({u8("日記 (qph00000.htm)|4|リンク先のファイル gone.htm がありません"),
                          u8("日記 (qph00000.htm)|2|（助言）イメージ photo.jpg に"
                             "代わりの文字 (alt) がありません")}));
    QCOMPARE(caretLine, 4);
    QCOMPARE(h.windows.ran, QStringList({"frm_SiteCheck", "frm_Edit", "frm_SiteCheck"}));
    QCOMPARE(rowsAgain, rows);
    QCOMPARE(h.prompter.prompts, QStringList());
}

void TestSiteCheckWindow::cleanSiteSaysSo()
{
    MainWindowHarness h;
    openSite(h, u8("<a href=\"qph00001.htm\">写真</a>"), u8("<img src=photo.jpg alt=x>"));
    QString status;
    // Starts at a count no list can have, so that 0 afterwards comes from the window itself.
    int rows = -1;
    h.windows.queue("frm_SiteCheck", [&](QWidget* window) {
        status = child<QLabel>(window, "lbl_SiteCheckStatus")->text();
        rows = int(rowsOf(window).size());
        QTest::keyClick(window, Qt::Key_Escape);
    });
    h.action("mnu_SiteCheck")->trigger();
    QCOMPARE(rows, 0);
    QCOMPARE(status, u8("問題は見つかりませんでした"));
    QCOMPARE(h.windows.ran, QStringList({"frm_SiteCheck"}));
}

void TestSiteCheckWindow::indexRowStaysAndDoubleClickOpens()
{
    MainWindowHarness h;
    openSite(h, u8("一\n二\n<a href=\"Qph00001.htm\">写真</a>"), QStringLiteral("x"));
    QVERIFY(QFile::remove(site_->file(QStringLiteral("qph00001.htm"))));
    QStringList rows;
    bool stayed = false;
    h.windows.queue("frm_SiteCheck", [&](QWidget* window) {
        rows = rowsOf(window);
        auto* list = child<QTreeWidget>(window, "lst_SiteCheck");
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0)); // index.htm, made by the main window
        QTest::keyClick(list, Qt::Key_Return);
        // Read straight after Return, before the double click below closes the window by choosing
        // a real page.
        stayed = window->isVisible();
        QTreeWidgetItem* page = list->topLevelItem(1);
        const QPoint at = list->visualItemRect(page).center();
        // The rectangle of an item is in the coordinates of the viewport, so the mouse events go
        // there and not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
    int caretLine = 0;
    h.windows.queue("frm_Edit", [&](QWidget* editor) {
        caretLine = editor->findChild<QPlainTextEdit*>()->textCursor().blockNumber() + 1;
        static_cast<QDialog*>(editor)->reject();
    });
    h.windows.queue("frm_SiteCheck",
                    [&](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
    h.action("mnu_SiteCheck")->trigger();

    QCOMPARE(rows.size(), 3);
    QVERIFY(rows[0].startsWith(u8("index.htm|")));
    QVERIFY(rows[0].endsWith(u8("リンク先のファイル qph00001.htm がありません")));
    // The message repeats the link as the page spells it, with its capital Q, while the row of
    // index.htm has the name in small letters.
    QCOMPARE(rows[1], u8("日記 (qph00000.htm)|3|リンク先のファイル Qph00001.htm がありません"));
    // A page that cannot be read has no line to point to, so the middle column is empty. What
    // follows the fixed words is not compared.
    QVERIFY(
        rows[2].startsWith(u8("写真 (qph00001.htm)||ページファイル qph00001.htm を読めません")));
    QVERIFY(stayed);
    QCOMPARE(h.prompter.prompts,
             QStringList({warning(
                 "index.htm はメインウィンドウの内容から作られるため、ここからは開けません。"
                 "ページの一覧やメインタイトルで直して下さい")}));
    QCOMPARE(h.windows.ran, QStringList({"frm_SiteCheck", "frm_Edit", "frm_SiteCheck"}));
    QCOMPARE(caretLine, 3);
}

void TestSiteCheckWindow::outsideLinksAreFetchedOffTheWindowThread()
{
    QTemporaryDir root;
    QVERIFY(fixture::writeBytes(root.path() + QStringLiteral("/here.html"), "here"));
    // QTemporaryDir makes its folder for the owner alone. Others get read and enter rights, so
    // that a server running under another account can still deliver here.html.
    for (const QString& path : {root.path(), root.path() + QStringLiteral("/here.html")})
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther));
    // Declared ahead of the harness and so destroyed after it: the server is there for as long as
    // the window may be fetching.
    test::WebServer web(root.path());
    QVERIFY2(web.start(), qPrintable(web.log()));
    MainWindowHarness h({}, {}, nullptr, nullptr, {}, realLinkCheck(5));
    // One link that answers, one that gives 404, and one whose host cannot exist, as .invalid is
    // reserved for names that do not resolve.
    const QString text =
        QStringLiteral("<a href=\"%1\">ok</a>\n<a href=\"%2\">gone</a>\n"
                       "<a href=\"http://no-such-host.invalid/\">none</a>")
            .arg(web.url(QStringLiteral("here.html")), web.url(QStringLiteral("gone.html")));
    openSite(h, text,
             QStringLiteral("<a href=\"%1\">again</a>").arg(web.url(QStringLiteral("gone.html"))));
    QStringList before;
    QStringList after;
    h.windows.queue("frm_SiteCheck", [&](QWidget* window) {
        before = rowsOf(window);
        child<QCheckBox>(window, "chk_External")->click();
        child<QPushButton>(window, "cmd_Check")->click();
        auto* check = static_cast<SiteCheckWindow*>(window);
        // The fetch may be over before this line is reached, so rows already in the list count as
        // well as a fetch under way.
        QVERIFY(check->fetching() || !rowsOf(window).isEmpty());
        // Keeps the event loop turning while it waits, which lets results from the other thread
        // arrive. The 20 seconds leave room above the limit of 5 given to the fetch.
        QTRY_VERIFY_WITH_TIMEOUT(!check->fetching() && !rowsOf(window).isEmpty(), 20000);
        after = rowsOf(window);
        check->reject();
    });
    h.action("mnu_SiteCheck")->trigger();
    QCOMPARE(before, QStringList());
    const QString gone = web.url(QStringLiteral("gone.html"));
    // Rows of the same address stand together: gone.html on both pages comes first, then the
    // unknown host, although that is on the first page. The link to here.html gives no row.
    QCOMPARE(
        after,
        QStringList({u8("日記 (qph00000.htm)|2|リンク先が見つかりません: %1 (HTTP 404)").arg(gone),
                     u8("写真 (qph00001.htm)|1|リンク先が見つかりません: %1 (HTTP 404)").arg(gone),
                     u8("日記 (qph00000.htm)|3|リンク先が見つかりません: "
                        "http://no-such-host.invalid/ (そのホスト名はありません)")}));
}

void TestSiteCheckWindow::cancelEndsTheOutsideCheck()
{
    const pkp::test::LoopbackPort silent(pkp::test::LoopbackPort::Silent);
    QVERIFY(silent.port() > 0);
    MainWindowHarness h({}, {}, nullptr, nullptr, {}, realLinkCheck(600));
    openSite(h, QStringLiteral("<a href=\"http://127.0.0.1:%1/\">slow</a>").arg(silent.port()),
             QStringLiteral("x"));
    QString status;
    QStringList rows;
    h.windows.queue("frm_SiteCheck", [&](QWidget* window) {
        auto* check = static_cast<SiteCheckWindow*>(window);
        check->setCheckExternal(true);
        child<QPushButton>(window, "cmd_Check")->click();
        // Can be asked for outright here, unlike in the test before, because the silent port gives
        // no answer that could end the fetch early.
        QVERIFY(check->fetching());
        QVERIFY(child<QPushButton>(window, "cmd_Cancel")->isEnabled());
        QVERIFY(!child<QPushButton>(window, "cmd_Check")->isEnabled());
        child<QPushButton>(window, "cmd_Cancel")->click();
        // Only the cancel can end a wait of ten minutes.
        QTRY_VERIFY_WITH_TIMEOUT(
            !check->fetching() && child<QPushButton>(window, "cmd_Check")->isEnabled(), 20000);
        status = child<QLabel>(window, "lbl_SiteCheckStatus")->text();
        rows = rowsOf(window);
        check->reject();
    });
    h.action("mnu_SiteCheck")->trigger();
    QVERIFY2(status.contains(u8("外部リンクの確認を中止しました")), qPrintable(status));
    // A link whose check was cut off is not reported as a fault.
    QCOMPARE(rows, QStringList());
}

// The real window in its own modal loop, with the real message boxes: Return on the row of
// index.htm brings up the real box, which is answered with Return on itself; the window stays up
// with its rows until 閉じる is pressed on it, and nothing was chosen.
void TestSiteCheckWindow::realBoxOverTheRealWindow()
{
    fixture::ProjectFolder site;
    fixture::ProjectSetup setup;
    setup.pages = {{u8("日記"), QStringLiteral("qph00000.htm"), 1}};
    QVERIFY(site.make(setup, [](const PageRow&) { return QStringLiteral("x"); }));
    // No main window runs in this test to make index.htm, so it is written by hand. Its link to
    // gone.htm is the one row the list will hold.
    QVERIFY(fixture::writeBytes(site.file(QStringLiteral("index.htm")),
                                "<html><a href=\"gone.htm\">gone</a></html>\r\n"));
    QtPrompter prompter;
    SiteCheckWindow window({prompter, site.folder, setup.pages, {}});
    prompter.setParent(&window);
    // Run before the modal loop starts, so the row is already there when the timer first looks.
    window.runCheck();

    QString boxText;
    bool stayedUp = false;
    int rowsAfter = 0;
    // Moves on as each window is seen: 0 waits for the check window, 1 for the message box, 2 for
    // the check window to be on top again, and 3 means it was told to close.
    int step = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (step == 0 && modal == &window && window.isVisible()) {
            auto* list = child<QTreeWidget>(&window, "lst_SiteCheck");
            list->setFocus();
            list->setCurrentItem(list->topLevelItem(0));
            step = 1;
            // Pressed apart from this timer, which a box's loop inside its own call never wakes.
            QTimer::singleShot(0, list, [list] { QTest::keyClick(list, Qt::Key_Return); });
        } else if (step == 1) {
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
                boxText = box->text();
                // Set before the key press, so that a tick arriving while the box closes does not
                // answer it twice.
                step = 2;
                QTest::keyClick(box, Qt::Key_Return);
            }
        } else if (step == 2 && modal == &window) {
            stayedUp = window.isVisible();
            rowsAfter = rowsOf(&window).size();
            step = 3;
            child<QPushButton>(&window, "cmd_Close")->click();
        }
    });
    answerer.start(10);
    const int result = window.exec();
    answerer.stop();

    QCOMPARE(step, 3);
    QCOMPARE(boxText,
             u8("index.htm はメインウィンドウの内容から作られるため、ここからは開けません。"
                "ページの一覧やメインタイトルで直して下さい"));
    QVERIFY(stayedUp);
    QCOMPARE(rowsAfter, 1);
    // Closing with 閉じる counts as a rejection, which sets it apart from leaving by choosing a row.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!window.chosen());
}

QTEST_MAIN(TestSiteCheckWindow)
#include "test_site_check_window.moc"
