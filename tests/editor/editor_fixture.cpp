// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"

#include "page_file.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

// Gives the editor tests an editor opened on a chosen page, quick access to its widgets, and the
// exact bytes that page files should hold. open() selects the row in the page list before it
// builds the PageEditor, and passes it the fixture's own scripted prompter, chooser, launcher and
// windows, so the fixture should outlive the editor. The other functions are free helpers: some
// build project and page data, others drive the widgets by typing, activating a window or walking
// it with Tab.
std::unique_ptr<pkp::PageEditor> EditorFixture::open(int row)
{
    pages.select(row);
    const pkp::EditorContext context{session,    prompter,    chooser,  launcher,
                                     dir.path(), mainCaption, &windows, settings};
    auto editor = std::make_unique<pkp::PageEditor>(context);
    editor->setWindowTitle(mainCaption + QStringLiteral(" / ") + pages.row(row).title);
    return editor;
}

int EditorFixture::storedCounter()
{
    // A record that cannot be read gives -1, so a test that expects a real counter fails instead
    // of mistaking it for 0.
    const auto record = database.readMainRecord();
    return record ? record->htmlCounter : -1;
}

QLineEdit* titleBox(pkp::PageEditor& editor)
{
    // The search goes by object name through all nested children and gives null if none matches;
    // typeInto() uses the result unchecked.
    return editor.findChild<QLineEdit*>(QStringLiteral("txt_Title"));
}

QPlainTextEdit* textBox(pkp::PageEditor& editor)
{
    return editor.findChild<QPlainTextEdit*>(QStringLiteral("txt_Edit"));
}

QAction* action(pkp::PageEditor& editor, const char* objectName)
{
    return editor.findChild<QAction*>(QLatin1String(objectName));
}

QByteArray expectedPageFile(const QByteArray& cp932Title, int color, const QByteArray& cp932Text)
{
    // Colours count from 1, so color must lie in 1 to 7: 1 picks the #C0C0C0 background and 7
    // picks #FFC040.
    static const char* const bodyTags[] = {"<body text=\"#000000\" bgcolor=\"#C0C0C0\" "
                                           "link=\"#0000EE\" vlink=\"#551A8B\" alink=\"#FF0000\">",
                                           "<body text=\"#000000\" bgcolor=\"#FFF0F0\" "
                                           "link=\"#FF0000\" vlink=\"#800080\" alink=\"#0000FF\">",
                                           "<body text=\"#000000\" bgcolor=\"#FFFFC0\" "
                                           "link=\"#0000FF\" vlink=\"#800080\" alink=\"#FF00FF\">",
                                           "<body text=\"#400040\" bgcolor=\"#FFFF80\" "
                                           "link=\"#0000FF\" vlink=\"#008000\" alink=\"#FF0080\">",
                                           "<body text=\"#000000\" bgcolor=\"#C0C0FF\" "
                                           "link=\"#0000FF\" vlink=\"#800080\" alink=\"#FF0080\">",
                                           "<body text=\"#000000\" bgcolor=\"#8080C0\" "
                                           "link=\"#FFFFFF\" vlink=\"#800080\" alink=\"#FFFF00\">",
                                           "<body text=\"#000080\" bgcolor=\"#FFC040\" "
                                           "link=\"#0000FF\" vlink=\"#008000\" alink=\"#00FFFF\">"};
    QByteArray out;
    // Each line gets an explicit CR LF, so the expected bytes are the same on every platform.
    auto line = [&out](const QByteArray& text) { out += text + "\r\n"; };
    line("<html>");
    line("<head>");
    line("<title>");
    line(cp932Title);
    line("</title>");
    line("</head>");
    line(bodyTags[color - 1]);
    line("<h1 align=center><font SIZE=+3>");
    line(cp932Title);
    line("</font></h1>");
    line("<hr width=\"100%\"></h1>");
    line("<font size=+1>");
    line("<pre>");
    line("<!q_pkphtm s>");
    // The end marker follows the text directly: after "a" it stands on the same line, after
    // "a\r\n" it starts a new one.
    line(cp932Text + "<!q_pkphtm e>");
    line("</pre>");
    line("</font>");
    line("</body>");
    line("<hr width=\"100%\"></h1>");
    line("<font size=+2><a href=\"index.htm\">\x96\xdf\x82\xe9</a></font>"); // 戻る
    line("</html>");
    return out;
}

pkp::PageRow page(const char* title, const char* fileName, int color)
{
    return {u8(title), u8(fileName), color};
}

fixture::ProjectSetup project(int htmlCounter, std::vector<pkp::PageRow> pages, QString filePath)
{
    fixture::ProjectSetup setup;
    setup.htmlCounter = htmlCounter;
    setup.pages = std::move(pages);
    setup.filePath = std::move(filePath);
    return setup;
}

QByteArray pageWithText(const QByteArray& cp932Text)
{
    return "<html>\r\n<!q_pkphtm s>\r\n" + cp932Text + "<!q_pkphtm e>\r\n</html>\r\n";
}

void typeInto(pkp::PageEditor& editor, const QString& title, const QString& text)
{
    // Both setters replace the whole content and clear that box's undo history, unlike typed keys.
    titleBox(editor)->setText(title);
    textBox(editor)->setPlainText(text);
}

bool showAndActivate(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    // Activation arrives through the event loop, so this waits for it; focus and shortcuts work
    // only in an active window. False means it timed out.
    return QTest::qWaitForWindowActive(&window);
}

QStringList tabWalk(QWidget* start)
{
    QStringList reached;
    QWidget* window = start->window();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return reached;
    start->setFocus(Qt::TabFocusReason);
    // The bound ends the walk even if focus never comes back to start, for example when a control
    // keeps Tab for itself.
    for (int step = 0; step < 60; ++step) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            break;
        // The key goes to whichever control holds focus now, so each step carries on from the
        // last.
        QTest::keyClick(focused, Qt::Key_Tab);
        focused = QApplication::focusWidget();
        // Checked before the name is added, so start itself is left out: a ring of A, B, C walked
        // from A gives B, C.
        if (!focused || focused == start || focused->window() != window)
            break;
        reached << focused->objectName();
    }
    return reached;
}
