// SPDX-License-Identifier: GPL-3.0-or-later
// The first page of a new project, end to end through the real windows.
#include "main_window_harness.h"

#include "sqlite_db.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

using namespace pkp;

namespace {

// Shift_JIS bytes, two for each character here: 93 FA and 8B 4C. Written as escapes, they do not
// depend on the encoding of this source or on the program's own conversion.
const QByteArray kTitle = "\x93\xfa\x8b\x4c";            // 日記
const QByteArray kLinkName = "\x83\x67\x83\x62\x83\x76"; // トップ

// A new project starts readable on phones and naming its code page.
const QByteArray kNewSiteHead =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
    "<style>@media (max-width:960px){body{overflow-wrap:break-word}"
    "pre{white-space:pre-wrap}img{max-width:100%;height:auto}}</style>\r\n";

// The whole page file, compared byte for byte with CRLF line ends, so tidying the markup here
// breaks the test. The title stands both in the head and in the heading, and the text typed in the
// editor lies between the two q_pkphtm marks.
QByteArray expectedPage()
{
    return "<html>\r\n<head>\r\n" + kNewSiteHead + "<title>\r\n" + kTitle +
           "\r\n</title>\r\n</head>\r\n"
           "<body text=\"#000000\" bgcolor=\"#FFFFC0\" link=\"#0000FF\" vlink=\"#800080\" "
           "alink=\"#FF00FF\">\r\n"
           "<h1 align=center><font SIZE=+3>\r\n" +
           kTitle +
           "\r\n</font></h1>\r\n"
           "<hr width=\"100%\"></h1>\r\n<font size=+1>\r\n<pre>\r\n<!q_pkphtm s>\r\n"
           "Hello\r\n<a href=\"http://example.jp/\">" +
           kLinkName +
           "</a>\r\n<!q_pkphtm e>\r\n"
           "</pre>\r\n</font>\r\n</body>\r\n<hr width=\"100%\"></h1>\r\n"
           "<font size=+2><a href=\"index.htm\">\x96\xdf\x82\xe9</a></font>\r\n</html>\r\n";
}

// The contents page after one save: the main title "Site", then one link whose text is the page's
// title. Its rules are written with a space before the closing bracket, unlike those of the page,
// and the comparison is exact.
QByteArray expectedIndex()
{
    return "<html>\r\n<head>\r\n" + kNewSiteHead +
           "<title>\r\nSite\r\n</title>\r\n</head>\r\n"
           "<body text=\"#000000\" bgcolor=\"#C0C0C0\" link=\"#0000EE\" vlink=\"#551A8B\" "
           "alink=\"#FF0000\">\r\n"
           "<h1 align=center><font SIZE=+3>\r\nSite\r\n</font></h1>\r\n<hr width=\"100%\" "
           "></h1>\r\n"
           "<center>\r\n<font size=+2>\r\n<b>\r\n"
           "<p><a href=\"qph00000.htm\">" +
           kTitle +
           "</a></p>\r\n"
           "</b>\r\n</font>\r\n</center>\r\n</body>\r\n"
           "<hr width=\"100%\" ></h1>\r\n<font size=+2>\r\n<p><a "
           "href=\"\"></a></p>\r\n</font>\r\n</html>\r\n";
}

// Gives null when the window has no action of that name. The callers trigger the result at once,
// so the name has to exist.
QAction* actionOf(QWidget* window, const char* name)
{
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

// One scenario whose steps build on each other: create the project, write a page with a link,
// save, then compare the files, the list and the database.
class TypicalRequestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstPageOfANewProject()
    {
        // Declared first so that it is destroyed last, after the window and the database that use
        // files in it.
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("site.qph"));
        MainWindowHarness h;
        h.window->startUp(QString());
        h.window->show();
        // The answer has to be waiting before newProjectCommand() asks for a file name.
        h.chooser.answers.enqueue(chosen);
        h.window->newProjectCommand();
        QVERIFY(h.window->projectOpen());
        h.box("txt_MainTitle")->setText(QStringLiteral("Site"));

        // Shows that the script below really ran; without this flag, an editor that never opened
        // would skip its checks unnoticed.
        bool editorSeen = false;
        // Only stored here. It runs when addCommand() below opens the editor, and closing the
        // editor at its end lets addCommand() return.
        h.windows.queue("frm_Edit", [&](QWidget* editor) {
            editorSeen = true;
            QCOMPARE(editor->windowTitle(),
                     h.window->windowTitle() + QStringLiteral(" / ＜新規＞"));
            QVERIFY(!h.window->isVisible());
            editor->findChild<QLineEdit*>(QStringLiteral("txt_Title"))
                ->setText(QStringLiteral("日記"));
            auto* text = editor->findChild<QPlainTextEdit*>(QStringLiteral("txt_Edit"));
            // The final newline and the cursor at the end put the link on a line of its own, as
            // expectedPage() has it.
            text->setPlainText(QStringLiteral("Hello\n"));
            text->moveCursor(QTextCursor::End);
            // The choice comes back twice: as the body colours in expectedPage() and as 3 in the
            // Color column.
            actionOf(editor, "mnu_Color_3")->trigger();

            // Queued before mnu_Link is triggered, since the dialog runs its script during that
            // call.
            h.windows.queue("frm_Link", [](QWidget* link) {
                link->findChild<QLineEdit*>(QStringLiteral("txt_LinkName"))
                    ->setText(QStringLiteral("トップ"));
                link->findChild<QLineEdit*>(QStringLiteral("txt_LinkURL"))
                    ->setText(QStringLiteral("http://example.jp/"));
                QTest::mouseClick(link->findChild<QPushButton*>(QStringLiteral("cmd_Ok")),
                                  Qt::LeftButton);
            });
            actionOf(editor, "mnu_Link")->trigger();
            actionOf(editor, "mnu_Save")->trigger();
            // Read from the file while the editor is still open, so it is saving and not closing
            // that stores the counter. At 1, the next page becomes qph00001.htm.
            QCOMPARE(h.onDisk(chosen)->readMainRecord()->htmlCounter, 1);
            actionOf(editor, "mnu_Close")->trigger();
        });
        // Row 0 is the entry for a new page, ahead of the saved ones.
        h.pages().select(0);
        h.window->addCommand();

        QVERIFY(editorSeen);
        QVERIFY(h.prompter.prompts.isEmpty());
        QVERIFY(h.window->isVisible());
        const QString folder = dir.path() + QLatin1Char('/');
        QCOMPARE(fixture::readBytes(folder + QStringLiteral("qph00000.htm")), expectedPage());
        QCOMPARE(fixture::readBytes(folder + QStringLiteral("index.htm")), expectedIndex());
        QCOMPARE(h.listTitles(), (QStringList{"＜新規＞", "日記"}));
        // The entry for a new page already carries the next free name, since qph00000.htm is
        // taken.
        QCOMPARE(h.pages().row(0).fileName, QStringLiteral("qph00001.htm"));

        // The window goes first, so the project is read back after the program has finished with
        // it.
        h.window.reset();
        Database db;
        QVERIFY(db.openForCreate(chosen));
        Statement rows(db, "SELECT SortingKey, SubTitle, FileName, Color FROM t_Body");
        QVERIFY(rows.step());
        QCOMPARE(rows.integer(0, 0), 1);
        QCOMPARE(rows.text(1), QStringLiteral("日記"));
        QCOMPARE(rows.text(2), QStringLiteral("qph00000.htm"));
        QCOMPARE(rows.integer(3, 0), 3);
        // No second row: saving and closing the editor stored the page once.
        QVERIFY(!rows.step());
    }
};

QTEST_MAIN(TypicalRequestTest)
#include "test_typical_request.moc"
