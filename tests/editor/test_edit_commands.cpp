// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"
#include "editor_messages.h"
#include "page_file.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace pkp;

// The edit menu's undo, redo, select all and find entries, Ctrl+S, and the find bar.
class TestEditCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Drives a real PageEditor through its menu actions, buttons and keys to check undo, saving,
    // searching and replacing. Each test has its own Open, in which openWithText() makes a project
    // with one page, writes that page's file and shows the editor on it. search() then fills in
    // the find bar, and the outcome is read from the text box's content and cursor, the status
    // label or the page file. find() and replaceAll() run once for each row of their _data
    // methods. QStandardPaths is put in test mode before the first test, so standard locations
    // point away from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void undoAndRedoFollowTheFocusedBox();
    void ctrlSSaves();
    void findBarControls();
    void find_data();
    void find();
    void notFoundIsSaidInTheBar();
    void resultReachesScreenReaders();
    void replaceTakesTheSelectedMatch();
    void replaceAll_data();
    void replaceAll();

private:
    // The order of the members matters: editor is declared last and so destroyed first, while the
    // fixture objects it was given still exist.
    struct Open {
        EditorFixture f;
        std::unique_ptr<PageEditor> editor;
    };
    bool openWithText(Open& o, const QString& text);
};

namespace {

// Looks at any depth below parent and gives null when no child of type T has that name.
template <typename T> T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

QWidget* findBar(PageEditor& editor)
{
    return child<QWidget>(editor, "findBar");
}

QString status(PageEditor& editor)
{
    return child<QLabel>(editor, "lbl_FindStatus")->text();
}

// Only opens the bar and fills it in; the caller still has to trigger a command. The menu entry
// comes first because opening the bar may put the selected word into txt_Find, which setText then
// overwrites.
void search(PageEditor& editor, const QString& wanted, bool matchCase = false)
{
    action(editor, "mnu_Find")->trigger();
    child<QLineEdit>(editor, "txt_Find")->setText(wanted);
    child<QCheckBox>(editor, "chk_MatchCase")->setChecked(matchCase);
}

} // namespace

// Returns false at the first step that fails, including a window that does not become active, so
// callers wrap it in QVERIFY.
bool TestEditCommands::openWithText(Open& o, const QString& text)
{
    if (!o.f.make(project(2, {page("P", "qph00001.htm")})))
        return false;
    // The file must be on disk before the editor opens, so that the text counts as loaded content
    // and not as an edit.
    if (!pkp::writePageFile(o.f.folder, QStringLiteral("qph00001.htm"), QStringLiteral("P"), 1,
                            text))
        return false;
    o.editor = o.f.open(1);
    return showAndActivate(*o.editor);
}

void TestEditCommands::undoAndRedoFollowTheFocusedBox()
{
    Open o;
    QVERIFY(openWithText(o, QStringLiteral("ab")));
    QAction* undo = action(*o.editor, "mnu_Undo");
    QAction* redo = action(*o.editor, "mnu_Redo");
    QPlainTextEdit* text = textBox(*o.editor);
    QLineEdit* title = titleBox(*o.editor);
    text->setFocus();
    // Puts the caret behind "ab", so that the typed letters give "abcd".
    text->moveCursor(QTextCursor::End);
    QVERIFY(!undo->isEnabled()); // the loaded page has nothing to undo
    QVERIFY(!redo->isEnabled());

    QTest::keyClicks(text, QStringLiteral("cd"));
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCOMPARE(text->toPlainText(), QStringLiteral("ab"));
    QVERIFY(redo->isEnabled());
    // The two keystrokes make one undo step: a single trigger brought back "ab" and left nothing
    // more to undo.
    QVERIFY(!undo->isEnabled());
    redo->trigger();
    QCOMPARE(text->toPlainText(), QStringLiteral("abcd"));

    // In the title the entries speak for the title alone.
    title->setFocus();
    // The text box still has "cd" to undo here, so a disabled entry shows that it looks at the
    // focused box and not at the whole editor.
    QVERIFY(!undo->isEnabled());
    QTest::keyClicks(title, QStringLiteral("Q"));
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCOMPARE(title->text(), QStringLiteral("P"));
    QCOMPARE(text->toPlainText(), QStringLiteral("abcd"));

    // The same entry is triggered twice with a different box in focus, and must select only that
    // box's content.
    action(*o.editor, "mnu_SelectAll")->trigger();
    QCOMPARE(title->selectedText(), QStringLiteral("P"));
    text->setFocus();
    action(*o.editor, "mnu_SelectAll")->trigger();
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("abcd"));
}

void TestEditCommands::ctrlSSaves()
{
    Open o;
    QVERIFY(openWithText(o, QStringLiteral("old")));
    QPlainTextEdit* text = textBox(*o.editor);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_S, Qt::ControlModifier); // nothing changed: Save is off
    // Read back from the file and not from the widget, so this shows what is on disk.
    QCOMPARE(readPageText(o.f.folder, QStringLiteral("qph00001.htm")), QStringLiteral("old"));

    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral(" new"));
    QVERIFY(action(*o.editor, "mnu_Save")->isEnabled());
    QTest::keyClick(text, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readPageText(o.f.folder, QStringLiteral("qph00001.htm")), QStringLiteral("old new"));
    QVERIFY(!action(*o.editor, "mnu_Save")->isEnabled());
    // Saving by the shortcut must not ask the user anything.
    QCOMPARE(o.f.prompter.prompts, QStringList());
}

void TestEditCommands::findBarControls()
{
    Open o;
    QVERIFY(openWithText(o, QStringLiteral("one two")));
    QPlainTextEdit* text = textBox(*o.editor);
    QVERIFY(!findBar(*o.editor)->isVisible());
    QVERIFY(!action(*o.editor, "mnu_FindNext")->isEnabled()); // nothing to look for yet

    // Ctrl+F opens the bar on the selected word, below the text, and leaves the window usable.
    text->setFocus();
    // textCursor() returns a copy, so the selection takes effect only through setTextCursor. In
    // "one two" positions 4 to 7 span "two".
    QTextCursor word = text->textCursor();
    word.setPosition(4);
    word.setPosition(7, QTextCursor::KeepAnchor);
    text->setTextCursor(word);
    QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
    QWidget* bar = findBar(*o.editor);
    QVERIFY(bar->isVisible());
    // The two widgets may have different parents, so both points are mapped to the editor: the top
    // of the bar must not lie above the bottom of the text.
    QVERIFY(bar->mapTo(o.editor.get(), QPoint(0, 0)).y() >=
            text->mapTo(o.editor.get(), QPoint(0, text->height())).y());
    auto* find = child<QLineEdit>(*o.editor, "txt_Find");
    QCOMPARE(find->text(), QStringLiteral("two"));
    QCOMPARE(QApplication::focusWidget(), find);
    QVERIFY(action(*o.editor, "mnu_FindNext")->isEnabled());

    // Pairs of object name and the accessible name a screen reader is to speak.
    const std::pair<const char*, const char*> controls[] = {
        {"txt_Find", "検索する文字列"},
        {"txt_Replace", "置換後の文字列"},
        {"chk_MatchCase", "大文字と小文字を区別"},
        {"cmd_FindNext", "次を検索"},
        {"cmd_Replace", "置換"},
        {"cmd_ReplaceAll", "すべて置換"},
        {"cmd_CloseFind", "閉じる"}};
    // The bar has to be open for this walk, since Tab passes over hidden controls.
    const QStringList reached = tabWalk(titleBox(*o.editor));
    for (const auto& [name, spoken] : controls) {
        auto* control = child<QWidget>(*o.editor, name);
        QVERIFY2(control, name);
        QCOMPARE(control->accessibleName(), u8(spoken));
        QVERIFY2(reached.contains(QLatin1String(name)), name);
        if (auto* button = qobject_cast<QPushButton*>(control))
            QVERIFY2(!button->autoDefault(), name); // Enter in the title presses none of them
    }
    QCOMPARE(child<QPushButton>(*o.editor, "cmd_ReplaceAll")->text(), u8("すべて置換"));

    // Esc closes the bar and gives the text back its focus; the editor stays open.
    QTest::keyClick(find, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(o.editor->isVisible());
    QCOMPARE(QApplication::focusWidget(), text);

    // Ctrl+H goes to the replacement when there is something to find.
    QTest::keyClick(text, Qt::Key_H, Qt::ControlModifier);
    // The bar still holds "two" from the earlier search, so there is something to find and focus
    // goes straight to the replacement.
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(*o.editor, "txt_Replace"));
}

void TestEditCommands::find_data()
{
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QList<int>>("starts");    // where each match found starts
    QTest::addColumn<QStringList>("statuses"); // what the bar says after each
    const QString wrapped = u8("末尾まで検索したので先頭から続けました");
    const QString wrappedBack = u8("先頭まで検索したので末尾から続けました");
    // In "Apple\napple APPLE" the line break counts as one position, so matches start at 0, 6 and
    // 12. The fourth search passes the end, returns to 0 and is the only one with a message.
    QTest::newRow("any case, onwards round the end")
        << false << "mnu_FindNext" << 0 << QList<int>{0, 6, 12, 0}
        << QStringList{QString(), QString(), QString(), wrapped};
    // Only the lower-case word at 6 fits; the second search wraps round and lands on the same
    // match again.
    QTest::newRow("letter case counts")
        << true << "mnu_FindNext" << 0 << QList<int>{6, 6} << QStringList{QString(), wrapped};
    // Caret 8 lies inside the word at 6, and that word is still the first one found going back.
    // Next comes 0, and then the search wraps to the last match at 12.
    QTest::newRow("backwards round the start")
        << false << "mnu_FindPrevious" << 8 << QList<int>{6, 0, 12}
        << QStringList{QString(), QString(), wrappedBack};
}

void TestEditCommands::find()
{
    QFETCH(bool, matchCase);
    QFETCH(QString, command);
    QFETCH(int, caret);
    QFETCH(QList<int>, starts);
    QFETCH(QStringList, statuses);
    Open o;
    QVERIFY(openWithText(o, QStringLiteral("Apple\napple APPLE")));
    QPlainTextEdit* text = textBox(*o.editor);
    QTextCursor at = text->textCursor();
    at.setPosition(caret);
    text->setTextCursor(at);
    search(*o.editor, QStringLiteral("apple"), matchCase);
    // The caret is set only once, before the loop: each search continues from the match the
    // previous one selected.
    for (int i = 0; i < starts.size(); ++i) {
        action(*o.editor, qPrintable(command))->trigger();
        QCOMPARE(text->textCursor().selectionStart(), starts[i]);
        // Lower-cased because a search in any case may select "Apple" or "APPLE".
        QCOMPARE(text->textCursor().selectedText().toLower(), QStringLiteral("apple"));
        QCOMPARE(status(*o.editor), statuses[i]);
    }
}

void TestEditCommands::notFoundIsSaidInTheBar()
{
    Open o;
    QVERIFY(openWithText(o, QStringLiteral("Apple")));
    QPlainTextEdit* text = textBox(*o.editor);
    QTextCursor at = text->textCursor();
    // A caret in the middle of the word tells "stayed" apart from a jump to the start (0) or the
    // end (5).
    at.setPosition(2);
    text->setTextCursor(at);
    // With letter case ignored this would match "Apple", so the miss depends on the check box.
    search(*o.editor, QStringLiteral("APPLE"), true);
    child<QPushButton>(*o.editor, "cmd_FindNext")->click();
    QCOMPARE(status(*o.editor), u8("「APPLE」は見つかりません"));
    QCOMPARE(text->textCursor().position(), 2);    // the caret stays
    QCOMPARE(o.f.prompter.prompts, QStringList()); // no box
    // Changing the text to find clears what the bar said.
    child<QLineEdit>(*o.editor, "txt_Find")->setText(QStringLiteral("App"));
    QCOMPARE(status(*o.editor), QString());
}

// The label keeps its name; what it says is its description.
void TestEditCommands::resultReachesScreenReaders()
{
    Open o;
    QVERIFY(openWithText(o, QStringLiteral("cat cat")));
    auto* label = child<QLabel>(*o.editor, "lbl_FindStatus");
    search(*o.editor, QStringLiteral("tiger"));
    child<QPushButton>(*o.editor, "cmd_FindNext")->click();
    // Fetched once and asked again after each later result, so it has to report the label's
    // current description, not the one it had when it was fetched.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(label);
    QVERIFY(spoken);
    QCOMPARE(spoken->text(QAccessible::Name), u8("検索の結果"));
    QCOMPARE(spoken->text(QAccessible::Description), u8("「tiger」は見つかりません"));

    search(*o.editor, QStringLiteral("cat"));
    child<QLineEdit>(*o.editor, "txt_Replace")->setText(QStringLiteral("dog"));
    child<QPushButton>(*o.editor, "cmd_ReplaceAll")->click();
    QCOMPARE(spoken->text(QAccessible::Name), u8("検索の結果"));
    QCOMPARE(spoken->text(QAccessible::Description), u8("2 か所を置換しました"));
    // A new text to find clears the result, for the reader as on the screen.
    child<QLineEdit>(*o.editor, "txt_Find")->setText(QStringLiteral("ca"));
    QCOMPARE(spoken->text(QAccessible::Description), QString());
}

void TestEditCommands::replaceTakesTheSelectedMatch()
{
    Open o;
    QVERIFY(openWithText(o, QStringLiteral("cat cat cat")));
    QPlainTextEdit* text = textBox(*o.editor);
    search(*o.editor, QStringLiteral("cat"));
    child<QLineEdit>(*o.editor, "txt_Replace")->setText(QStringLiteral("dog"));
    auto* replace = child<QPushButton>(*o.editor, "cmd_Replace");
    replace->click(); // nothing selected yet: finds the first
    QCOMPARE(text->toPlainText(), QStringLiteral("cat cat cat"));
    QCOMPARE(text->textCursor().selectionStart(), 0);
    // Now the first match is selected, so this click replaces it. "dog" is as long as "cat", so
    // the next match still starts at 4.
    replace->click();
    QCOMPARE(text->toPlainText(), QStringLiteral("dog cat cat"));
    QCOMPARE(text->textCursor().selectionStart(), 4); // and on to the next
    QVERIFY(action(*o.editor, "mnu_Save")->isEnabled());
}

void TestEditCommands::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("said");
    // Ignoring case, "<b>" fits both opening tags. The closing tags contain a slash and stay as
    // they are, so the count is 2.
    QTest::newRow("tags") << "<b>a</b>\n<B>b</B>"
                          << "<b>"
                          << "<strong>" << false << "<strong>a</b>\n<strong>b</B>"
                          << u8("2 か所を置換しました");
    QTest::newRow("letter case counts")
        << "<b>a</b>\n<B>b</B>"
        << "<b>"
        << "<i>" << true << "<i>a</b>\n<B>b</B>" << u8("1 か所を置換しました");
    // Inserted text must not be searched again: each "a" becomes "aa" once, giving "aa-aa" and a
    // count of 2.
    QTest::newRow("replacement holds the text")
        << "a-a"
        << "a"
        << "aa" << false << "aa-aa" << u8("2 か所を置換しました");
    // An empty replacement deletes the matches and still counts them: three "x" go and "12" is
    // left.
    QTest::newRow("to nothing") << "x1x2x"
                                << "x"
                                << "" << false << "12" << u8("3 か所を置換しました");
    // The expected text equals the input, so replaceAll() leaves out its undo check for this row.
    QTest::newRow("none") << "abc"
                          << "z"
                          << "y" << false << "abc" << u8("「z」は見つかりません");
}

void TestEditCommands::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, wanted);
    QFETCH(QString, replacement);
    QFETCH(bool, matchCase);
    QFETCH(QString, expected);
    QFETCH(QString, said);
    Open o;
    QVERIFY(openWithText(o, text));
    QPlainTextEdit* box = textBox(*o.editor);
    search(*o.editor, wanted, matchCase);
    child<QLineEdit>(*o.editor, "txt_Replace")->setText(replacement);
    child<QPushButton>(*o.editor, "cmd_ReplaceAll")->click();
    QCOMPARE(box->toPlainText(), expected);
    QCOMPARE(status(*o.editor), said);
    // Without a replacement there is no step to undo.
    if (expected == text)
        return;
    // One step of undo takes every replacement back.
    box->setFocus();
    // Undo acts on the focused box, so the focus has to be in the text and not in the find bar.
    action(*o.editor, "mnu_Undo")->trigger();
    QCOMPARE(box->toPlainText(), text);
    QVERIFY(!action(*o.editor, "mnu_Undo")->isEnabled());
}

QTEST_MAIN(TestEditCommands)
#include "test_edit_commands.moc"
