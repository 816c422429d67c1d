// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"
#include "editor_messages.h"
#include "file_dialog.h"
#include "ui_metrics.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

using namespace pkp;

// The window: layout and menus, loading, the closing question, preview, help, File > read
// and the clipboard commands.
class TestPageEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test. Test mode sends the writable standard paths to test
    // locations, so a run neither reads nor overwrites the settings and data of the user who
    // starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void layoutAndMenus();
    void loadsNewPage();
    void loadsPageFromItsFile();
    // Qt Test does not run a slot ending in _data as a test. It runs it first to fill the table,
    // then calls the slot of the same name once for each row, so the two names must stay in step.
    void closingQuestion_data();
    void closingQuestion();
    void colourChoiceMakesClosingAsk();
    void typingAndDeletingAsksNothing();
    void saveComesBackOnAfterASave();
    void preview_data();
    void preview();
    void previewIsServedHelpIsAFile();
    void helpOnF1();
    void readFile_data();
    void readFile();
    void cancelledReadReadsNothing();
    void clipboardActsOnFocusedBox();
    void altLetterInAMenuGoesToTheBar();
};

// Pins the window's geometry and the complete menu captions. Positions are given in twips and go
// through the twips helpers, so the expected values follow the same conversion instead of being
// fixed pixel numbers.
void TestPageEditor::layoutAndMenus()
{
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    QCOMPARE(editor->objectName(), QStringLiteral("frm_Edit"));
    // A border that resizes and maximises, at the form's own size until the user changes it.
    QVERIFY(editor->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The minimum must be smaller than the opening width, and the maximum must be Qt's default of
    // no limit. A window with a fixed size would fail both checks.
    QVERIFY(editor->minimumSizeHint().width() < editor->width());
    QCOMPARE(editor->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // The window opens wider than the client area checked next: 10695 twips belong to the client
    // and 7440 are added to them.
    QCOMPARE(editor->width(), twipsToPixels(10695) + twipsToPixels(7440));

    auto* client = editor->findChild<QWidget*>(QStringLiteral("client"));
    QVERIFY(client);
    QCOMPARE(client->size(), twipsSize(10695, 7215));
    // Gives a widget's rectangle in client coordinates, however deeply it is nested. The title box
    // is expected at 360,360 and its frame at 240,120, so the box sits 120,240 twips inside the
    // frame. mapTo() needs client to be an ancestor of the widget.
    auto placeIn = [client](QWidget* widget) {
        return QRect(widget->mapTo(client, QPoint(0, 0)), widget->size());
    };
    auto* titleFrame = editor->findChild<QGroupBox*>(QStringLiteral("fra_Title"));
    auto* textFrame = editor->findChild<QGroupBox*>(QStringLiteral("fra_Edit"));
    QCOMPARE(placeIn(titleFrame), twipsRect(240, 120, 10215, 735));
    QCOMPARE(placeIn(titleBox(*editor)), twipsRect(360, 360, 9735, 375));
    QCOMPARE(placeIn(textFrame), twipsRect(240, 960, 10215, 6015));
    QCOMPARE(placeIn(textBox(*editor)), twipsRect(360, 1200, 9975, 5655));
    QCOMPARE(titleFrame->title(), u8("タイトル"));
    QCOMPARE(textFrame->title(), u8("内 容"));
    QCOMPARE(titleBox(*editor)->accessibleName(), u8("タイトル"));
    QCOMPARE(textBox(*editor)->accessibleName(), u8("内容"));
    // QFont::family() returns the family that was asked for, not the one the system found, so
    // these checks also pass on a machine without the Japanese fonts.
    QCOMPARE(titleBox(*editor)->font().family(), u8("ＭＳ ゴシック"));
    QVERIFY(titleBox(*editor)->font().bold());
    QCOMPARE(textBox(*editor)->font().family(), u8("ＭＳ 明朝"));
    QCOMPARE(textBox(*editor)->font().pointSizeF(), 11.25);
    QCOMPARE(textBox(*editor)->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(textBox(*editor)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(textBox(*editor)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The client area starts below the menu bar.
    auto* bar = editor->findChild<QMenuBar*>();
    QVERIFY(bar);
    QVERIFY(client->mapTo(editor.get(), QPoint(0, 0)).y() >= bar->geometry().bottom());

    // Turns a list of actions into text with "-" for a separator, so one comparison covers the
    // captions, their order, the grouping and the & letters.
    auto captions = [](const QList<QAction*>& actions) {
        QStringList list;
        for (QAction* a : actions)
            list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list;
    };
    QCOMPARE(captions(bar->actions()), QStringList({u8("ﾌｧｲﾙ(&F)"), u8("編集(&E)"), u8("表示(&V)"),
                                                    u8("HTML(&H)"), u8("ﾍﾙﾌﾟ(&C)")}));
    // Finds a menu by its object name. The name must belong to an existing menu, because the
    // result is used straight away.
    auto menu = [&](const char* name) {
        return captions(editor->findChild<QMenu*>(QLatin1String(name))->actions());
    };
    QCOMPARE(menu("mnu_File"), QStringList({u8("ﾌｧｲﾙから読込み(&R)"), u8("-"), u8("保存(&S)"),
                                            u8("新規として保存(&N)"), u8("以前の版(&V)..."),
                                            u8("-"), u8("閉じる(&X)")}));
    QCOMPARE(
        menu("mnu_Edit"),
        QStringList({u8("切り取り(&X)"), u8("ｺﾋﾟｰ(&C)"), u8("貼り付け(&V)"), u8("-"),
                     u8("元に戻す(&U)"), u8("やり直し(&R)"), u8("-"), u8("すべて選択(&A)"), u8("-"),
                     u8("検索(&F)..."), u8("次を検索"), u8("前を検索"), u8("置換(&H)...")}));
    QCOMPARE(menu("mnu_View"), QStringList({u8("ﾌﾞﾗｳｻﾞで確認(&B)"), u8("ﾌﾟﾚﾋﾞｭｰ(&P)")}));
    QCOMPARE(menu("mnu_Html"), QStringList({u8("ﾊﾞｯｸｶﾗｰ(&C)"), u8("ﾘﾝｸ(&L)"), u8("文字強調(&W)"),
                                            u8("水平線(&H)"), u8("ｲﾒｰｼﾞ(&I)"), u8("ﾙﾋﾞ(&R)...")}));
    QCOMPARE(menu("mnu_ColorSelect"),
             QStringList({u8("&1 ｸﾞﾚｰ"), u8("&2 ｵﾌﾎﾜｲﾄ"), u8("&3 ﾗｲﾄｲｴﾛｰ"), u8("&4 ｲｴﾛｰ"),
                          u8("&5 ﾗｲﾄﾌﾞﾙｰ"), u8("&6 ﾐﾃﾞｨｱﾑﾌﾞﾙｰ"), u8("&7 ｵﾚﾝｼﾞ")}));
    QCOMPARE(menu("mnu_Help"), QStringList({u8("目次(&C)")}));
    // These entries must stay without a key of their own. The name is passed as the message
    // because a failure inside a loop would otherwise not tell which entry caused it.
    for (const char* name :
         {"mnu_Read", "mnu_NewSave", "mnu_Close", "mnu_View_Brows", "mnu_View_Preview", "mnu_Link",
          "mnu_Word", "mnu_Hline", "mnu_Image", "mnu_Color_1", "mnu_Color_7"}) {
        QAction* entry = action(*editor, name);
        QVERIFY2(entry, name);
        QVERIFY2(entry->shortcut().isEmpty(), name);
    }
    // Whole lists are compared, so the order counts as well. The first key is the one
    // QAction::shortcut() reports, which makes Ctrl+Shift+Z the primary key for redo and Ctrl+Y
    // the second.
    const std::pair<const char*, QList<QKeySequence>> shortcuts[] = {
        {"mnu_HelpIndex", {QKeySequence(Qt::Key_F1)}},
        {"mnu_Save", {QKeySequence(QStringLiteral("Ctrl+S"))}},
        {"mnu_Cut", {QKeySequence(QStringLiteral("Ctrl+X"))}},
        {"mnu_Copy", {QKeySequence(QStringLiteral("Ctrl+C"))}},
        {"mnu_Paste", {QKeySequence(QStringLiteral("Ctrl+V"))}},
        {"mnu_Undo", {QKeySequence(QStringLiteral("Ctrl+Z"))}},
        {"mnu_Redo",
         {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))}},
        {"mnu_SelectAll", {QKeySequence(QStringLiteral("Ctrl+A"))}},
        {"mnu_Find", {QKeySequence(QStringLiteral("Ctrl+F"))}},
        {"mnu_FindNext", {QKeySequence(QStringLiteral("F3"))}},
        {"mnu_FindPrevious", {QKeySequence(QStringLiteral("Shift+F3"))}},
        {"mnu_Replace", {QKeySequence(QStringLiteral("Ctrl+H"))}},
    };
    for (const auto& [name, keys] : shortcuts) {
        QAction* entry = action(*editor, name);
        QVERIFY2(entry, name);
        QCOMPARE(entry->shortcuts(), keys);
    }
}

// Row 0 of the list is the entry for a new page. It opens with empty boxes and the first colour
// even when the project already has a page.
void TestPageEditor::loadsNewPage()
{
    EditorFixture f;
    QVERIFY(f.make(project(1, {page("P", "qph00000.htm")})));
    auto editor = f.open(0);
    QCOMPARE(titleBox(*editor)->text(), QString());
    QCOMPARE(textBox(*editor)->toPlainText(), QString());
    QVERIFY(action(*editor, "mnu_Color_1")->isChecked());
    for (int n = 2; n <= 7; ++n)
        QVERIFY(!action(*editor, qPrintable(QStringLiteral("mnu_Color_%1").arg(n)))->isChecked());
    // Filling the boxes while loading must not count as an edit. Otherwise Save would start
    // enabled and an untouched page would ask its question on closing.
    QVERIFY(!action(*editor, "mnu_Save")->isEnabled());
    QVERIFY(!editor->hasUnsavedChanges());

    editor->show();
    // No answer is queued, since closing an unchanged page must go through without a prompt.
    action(*editor, "mnu_Close")->trigger();
    QVERIFY(!editor->isVisible());
    QCOMPARE(f.prompter.prompts, QStringList());
}

// The project row supplies the title and the colour, the page file supplies the text. The row used
// here is 2, because row 0 is the new page and row 1 is P.
void TestPageEditor::loadsPageFromItsFile()
{
    EditorFixture f;
    QVERIFY(f.make(project(4, {page("P", "qph00000.htm"), page("日記", "qph00003.htm", 3)})));
    // あい CR LF, two spaces and う CR LF: leading blanks and the last break are kept.
    QVERIFY(fixture::writeBytes(f.file("qph00003.htm"),
                                pageWithText("\x82\xa0\x82\xa2\r\n  \x82\xa4\r\n")));
    auto editor = f.open(2);
    QCOMPARE(titleBox(*editor)->text(), u8("日記")); // from the list, not the file
    // Each CR LF of the file becomes one line break in the box. The text therefore ends in a
    // break, which shows as an empty last line, and the two blanks before う stay.
    QCOMPARE(textBox(*editor)->toPlainText(), u8("あい\n  う\n"));
    // The 3 comes from the project row: pageWithText() is given only the text, so no colour is
    // passed for the file.
    QVERIFY(action(*editor, "mnu_Color_3")->isChecked());
    QVERIFY(!action(*editor, "mnu_Color_1")->isChecked());
    QVERIFY(!action(*editor, "mnu_Save")->isEnabled());
    QVERIFY(!editor->hasUnsavedChanges());
    QCOMPARE(f.prompter.prompts, QStringList());
}

// One row for each way of closing and each answer. "prompts" lists every message in the order
// shown, "staysOpen" is the window's state afterwards, and "written" tells whether the page
// reached the disk and the list.
void TestPageEditor::closingQuestion_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<bool>("written");
    const QString asked = question3(msg::kSaveOnClose);
    const QString t = QStringLiteral("T");
    // Yes starts a save, and the save is refused for want of a title. The close has to be dropped
    // too, or the typed text would be lost with the window.
    QTest::newRow("yes, empty title")
        << "menu" << QString() << int(AnswerYes) << QStringList({asked, warning(msg::kNoTitle)})
        << true << false;
    QTest::newRow("yes") << "menu" << t << int(AnswerYes) << QStringList({asked}) << false << true;
    QTest::newRow("no") << "menu" << t << int(AnswerNo) << QStringList({asked}) << false << false;
    QTest::newRow("cancel") << "menu" << t << int(AnswerCancel) << QStringList({asked}) << true
                            << false;
    // A question that ends without a choice counts as cancel: the window stays and nothing is
    // written.
    QTest::newRow("no box") << "menu" << t << int(AnswerNone) << QStringList({asked}) << true
                            << false;
    // Esc is no close request: the editor has no cancel button.
    QTest::newRow("escape") << "escape" << t << int(AnswerNo) << QStringList() << true << false;
    QTest::newRow("close box, cancel")
        << "closeBox" << t << int(AnswerCancel) << QStringList({asked}) << true << false;
    QTest::newRow("close box, yes")
        << "closeBox" << t << int(AnswerYes) << QStringList({asked}) << false << true;
}

// Edits a new page, closes it in the way the row names and checks the prompts, the window, the
// file and the list together.
void TestPageEditor::closingQuestion()
{
    QFETCH(QString, how);
    QFETCH(QString, title);
    QFETCH(int, answer);
    QFETCH(QStringList, prompts);
    QFETCH(bool, staysOpen);
    QFETCH(bool, written);
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    QVERIFY(showAndActivate(*editor));
    typeInto(*editor, title, QStringLiteral("abc"));
    // The answer has to be waiting before the close starts, because trigger() and close() return
    // only after the question has been dealt with.
    f.prompter.queueAnswers({pkp::Answer(answer)});
    if (how == QLatin1String("menu")) {
        action(*editor, "mnu_Close")->trigger();
    } else if (how == QLatin1String("escape")) {
        // The queued answer is No, which would close the window if the question came up. An open
        // window and an empty prompt list together show that Esc never reached the closing code.
        titleBox(*editor)->setFocus();
        QTest::keyClick(titleBox(*editor), Qt::Key_Escape);
    } else {
        // QWidget::close() sends the same close event as the button in the title bar, so this
        // covers the way that bypasses the menu.
        editor->close();
    }
    QCOMPARE(f.prompter.prompts, prompts);
    QCOMPARE(editor->isVisible(), staysOpen);
    QCOMPARE(QFile::exists(f.file("qph00000.htm")), written);
    // The count includes the entry for a new page, so 1 means that no page was added and 2 means
    // that the saved page was.
    QCOMPARE(f.pages.count(), written ? 2 : 1);
}

// Choosing a colour is a change by itself, with both boxes still empty.
void TestPageEditor::colourChoiceMakesClosingAsk()
{
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    editor->show();
    action(*editor, "mnu_Color_3")->trigger();
    QVERIFY(action(*editor, "mnu_Color_3")->isChecked());
    QVERIFY(!action(*editor, "mnu_Color_1")->isChecked());
    QVERIFY(action(*editor, "mnu_Save")->isEnabled());

    // No discards the change and closes without trying to save, so the missing title is not
    // complained about: the closing question is the only prompt.
    f.prompter.queueAnswers({AnswerNo});
    action(*editor, "mnu_Close")->trigger();
    QCOMPARE(f.prompter.prompts, QStringList({question3(msg::kSaveOnClose)}));
    QVERIFY(!editor->isVisible());
    QVERIFY(!QFile::exists(f.file("qph00000.htm")));
    QCOMPARE(f.pages.count(), 1);
}

// Whether closing asks depends on the contents, not on keys having been pressed. X followed by
// Backspace leaves "P" and "abc" as loaded, so nothing is asked, although the Save entry has been
// switched on by the typing.
void TestPageEditor::typingAndDeletingAsksNothing()
{
    EditorFixture f;
    QVERIFY(f.make(project(1, {page("P", "qph00000.htm")})));
    QVERIFY(fixture::writeBytes(f.file("qph00000.htm"), pageWithText("abc")));
    auto editor = f.open(1);
    QVERIFY(showAndActivate(*editor));
    // The casts give both pointers one type. Without them the braced list has no common element
    // type and the loop does not compile.
    for (QWidget* box :
         {static_cast<QWidget*>(titleBox(*editor)), static_cast<QWidget*>(textBox(*editor))}) {
        box->setFocus();
        // Backspace takes back exactly the X only while nothing is selected. With a selection the
        // X would replace it, and the content checks after the loop would fail.
        QTest::keyClick(box, Qt::Key_X);
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    QCOMPARE(titleBox(*editor)->text(), QStringLiteral("P"));
    QCOMPARE(textBox(*editor)->toPlainText(), QStringLiteral("abc"));
    QVERIFY(action(*editor, "mnu_Save")->isEnabled()); // stays on once enabled
    action(*editor, "mnu_Close")->trigger();
    QCOMPARE(f.prompter.prompts, QStringList());
    QVERIFY(!editor->isVisible());
}

// Save must go off after each save and come on again with the next edit. The loop runs twice
// because only the second round starts from a state that a save has left behind.
void TestPageEditor::saveComesBackOnAfterASave()
{
    EditorFixture f;
    QVERIFY(f.make(project(1, {page("P", "qph00000.htm")})));
    QVERIFY(fixture::writeBytes(f.file("qph00000.htm"), pageWithText("abc")));
    auto editor = f.open(1);
    QVERIFY(showAndActivate(*editor));
    QAction* save = action(*editor, "mnu_Save");
    for (int round = 0; round < 2; ++round) {
        textBox(*editor)->setFocus();
        // Ctrl+End moves the caret behind the text, so the letters are appended. The text goes
        // from "abc" to "abcxy" in the first round and to "abcxyxy" in the second, which is the
        // value checked at the end.
        QTest::keyClick(textBox(*editor), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(textBox(*editor), Qt::Key_X);
        QVERIFY(save->isEnabled());
        QTest::keyClick(textBox(*editor), Qt::Key_Y); // more typing keeps it on
        QVERIFY(save->isEnabled());
        save->trigger();
        QVERIFY(!save->isEnabled());
        QVERIFY(!editor->hasUnsavedChanges());
    }
    // A colour choice after the saves is a change again; choosing the saved one back is not.
    action(*editor, "mnu_Color_1")->trigger();
    // The page was saved with the first colour, so picking that one again leaves Save off, while
    // the fourth differs from the saved state and turns it on.
    QVERIFY(!save->isEnabled());
    action(*editor, "mnu_Color_4")->trigger();
    QVERIFY(save->isEnabled());
    QCOMPARE(textBox(*editor)->toPlainText(), QStringLiteral("abcxyxy"));
    QCOMPARE(f.prompter.prompts, QStringList());
}

// Row 1 is the existing page and row 0 the new one. "expectedFile" is the content of the existing
// page's file in every case, so the rows for a new page also show that P was left alone.
void TestPageEditor::preview_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QString>("launchedFile"); // empty: nothing launched
    QTest::addColumn<QByteArray>("expectedFile");
    const QByteArray old = pageWithText("abc");
    const QStringList asked = {warning(msg::kSaveBeforePreview), question(msg::kOverwrite)};
    // The page is written again even without an edit and without a question. The expected bytes
    // are therefore the editor's own output, not the file the test put there.
    QTest::newRow("unchanged page is rewritten")
        << 1 << false << 0 << QStringList() << "qph00000.htm" << expectedPageFile("P", 1, "abc");
    // Answering No stops the whole command: the old bytes stay and no browser is started, so an
    // outdated page is not shown.
    QTest::newRow("changed, answered no")
        << 1 << true << int(AnswerNo) << asked << QString() << old;
    QTest::newRow("changed, answered yes") << 1 << true << int(AnswerYes) << asked << "qph00000.htm"
                                           << expectedPageFile("P", 1, "abcd");
    // An untouched new page has no file to show. It goes straight to saving, without the two
    // prompts for changed pages, and is refused for its missing title.
    QTest::newRow("new page unchanged")
        << 0 << false << 0 << QStringList({warning(msg::kNoTitle)}) << QString() << old;
    // The counter stands at 1, so the new page is saved as qph00001.htm, and that file is the one
    // launched.
    QTest::newRow("new page saved first")
        << 0 << true << int(AnswerYes) << asked << "qph00001.htm" << old;
}

// Runs the browser command on one of the two rows, after an edit if the table asks for it, then
// compares prompts, launched file and bytes on disk.
void TestPageEditor::preview()
{
    QFETCH(int, row);
    QFETCH(bool, edit);
    QFETCH(int, answer);
    QFETCH(QStringList, prompts);
    QFETCH(QString, launchedFile);
    QFETCH(QByteArray, expectedFile);
    EditorFixture f;
    QVERIFY(f.make(project(1, {page("P", "qph00000.htm")})));
    QVERIFY(fixture::writeBytes(f.file("qph00000.htm"), pageWithText("abc")));
    auto editor = f.open(row);
    // A new page needs a title as well as a text to be saved. The existing page already has its
    // title, so changing the text is enough.
    if (edit) {
        if (row == 0)
            typeInto(*editor, QStringLiteral("N"), QStringLiteral("n"));
        else
            textBox(*editor)->setPlainText(QStringLiteral("abcd"));
    }
    f.prompter.queueAnswers({pkp::Answer(answer)});
    action(*editor, "mnu_View_Brows")->trigger();

    QCOMPARE(f.prompter.prompts, prompts);
    QCOMPARE(f.launcher.launched,
             launchedFile.isEmpty() ? QStringList() : QStringList({f.file(launchedFile)}));
    // Reads P's file whichever page was previewed. The launched file itself is only checked for
    // existence.
    QCOMPARE(fixture::readBytes(f.file("qph00000.htm")), expectedFile);
    if (!launchedFile.isEmpty())
        QVERIFY(QFile::exists(f.file(launchedFile)));
}

// With a served prefix set, a page is launched as that prefix followed by its bare file name,
// while help is still launched by its path on disk. Running both commands in one test shows that
// the prefix does not leak into help.
void TestPageEditor::previewIsServedHelpIsAFile()
{
    EditorFixture f;
    QVERIFY(f.make(project(1, {page("P", "qph00000.htm")})));
    QVERIFY(fixture::writeBytes(f.file("qph00000.htm"), pageWithText("abc")));
    QVERIFY(fixture::writeBytes(f.dir.path() + QStringLiteral("/help.htm"), "<html></html>"));
    f.launcher.servedAt = QStringLiteral("http://127.0.0.1:1/t/");
    auto editor = f.open(1);
    action(*editor, "mnu_View_Brows")->trigger();
    action(*editor, "mnu_HelpIndex")->trigger();
    QCOMPARE(f.launcher.launched, QStringList({QStringLiteral("http://127.0.0.1:1/t/qph00000.htm"),
                                               f.dir.path() + QStringLiteral("/help.htm")}));
}

// F1 has to work while a text box has the focus, and help without its file has to be reported
// instead of passing silently.
void TestPageEditor::helpOnF1()
{
    EditorFixture f;
    QVERIFY(f.make());
    QVERIFY(fixture::writeBytes(f.dir.path() + QStringLiteral("/help.htm"), "<html></html>"));
    auto editor = f.open(0);
    // The window must be active before the key is sent, because Qt fires a window's shortcuts only
    // while that window is active.
    QVERIFY(showAndActivate(*editor));
    titleBox(*editor)->setFocus();
    QTest::keyClick(titleBox(*editor), Qt::Key_F1);
    QCOMPARE(f.launcher.launched, QStringList({f.dir.path() + QStringLiteral("/help.htm")}));
    QCOMPARE(f.prompter.prompts, QStringList());

    // The same command runs again with the file gone. No prompt had been recorded up to here, so
    // both counted ones come from this second call.
    QFile::remove(f.dir.path() + QStringLiteral("/help.htm"));
    action(*editor, "mnu_HelpIndex")->trigger();
    QCOMPARE(f.prompter.prompts.size(), 2); // the browser's two warnings
}

// The file's text is added directly behind the present text, with no break between them: "xy\nz"
// and "あい" meet as "zあい". Only a box that already has text brings the warning.
void TestPageEditor::readFile_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QString>("after");
    // あい CR LF abc CR LF in Shift_JIS.
    QTest::newRow("empty text") << QString() << QStringList() << u8("あい\nabc\n");
    QTest::newRow("text present") << QStringLiteral("xy\nz")
                                  << QStringList({warning(msg::kReadAppends)})
                                  << u8("xy\nzあい\nabc\n");
}

// Reads a Shift_JIS file through File > read and checks the resulting text as well as what the
// file dialog was asked to show.
void TestPageEditor::readFile()
{
    QFETCH(QString, before);
    QFETCH(QStringList, prompts);
    QFETCH(QString, after);
    EditorFixture f;
    QVERIFY(f.make());
    const QString source = f.dir.path() + QStringLiteral("/in.txt");
    QVERIFY(fixture::writeBytes(source, "\x82\xa0\x82\xa2\r\nabc\r\n"));
    auto editor = f.open(0);
    textBox(*editor)->setPlainText(before);
    textBox(*editor)->moveCursor(QTextCursor::Start); // the caret does not matter
    // The chooser hands out queued answers, so the path has to be in the queue before the command
    // runs.
    f.chooser.answers.enqueue(source);
    action(*editor, "mnu_Read")->trigger();

    QCOMPARE(f.prompter.prompts, prompts);
    QCOMPARE(textBox(*editor)->toPlainText(), after);
    // Text taken from a file is a change like typed text and must be savable at once.
    QVERIFY(action(*editor, "mnu_Save")->isEnabled());
    QCOMPARE(f.chooser.shown.size(), 1);
    QCOMPARE(f.chooser.shown[0].kind, QStringLiteral("open"));
    QCOMPARE(f.chooser.shown[0].title, u8("ファイルから読込み"));
    // The filter alternates caption and pattern, separated by bars. Here it has two pairs, text
    // files first and then all files.
    QCOMPARE(f.chooser.shown[0].filter, u8("ﾃｷｽﾄ(*.txt)|*.txt|全てのﾌｧｲﾙ(*.*)|*.*"));
}

// Three reads in a row on one editor: one that works, one that is cancelled and one of a file that
// does not exist. The text must stay "abc" after the last two.
void TestPageEditor::cancelledReadReadsNothing()
{
    EditorFixture f;
    QVERIFY(f.make());
    const QString source = f.dir.path() + QStringLiteral("/in.txt");
    QVERIFY(fixture::writeBytes(source, "abc"));
    auto editor = f.open(0);
    f.chooser.answers.enqueue(source);
    // This first read gives the dialog a name to remember, without which the cancel that follows
    // would prove little.
    action(*editor, "mnu_Read")->trigger();
    QCOMPARE(textBox(*editor)->toPlainText(), QStringLiteral("abc"));

    // The dialog remembers the last name; a cancel must still read nothing.
    f.chooser.answers.enqueue(std::nullopt);
    action(*editor, "mnu_Read")->trigger();
    QCOMPARE(f.chooser.shown.size(), 2);
    // The remembered name is offered again as the full path, which is why a cancel has to be told
    // apart from choosing that same file.
    QCOMPARE(f.chooser.shown[1].initialName, source);
    QCOMPARE(textBox(*editor)->toPlainText(), QStringLiteral("abc"));

    // A file that cannot be read appends nothing and says nothing more.
    f.chooser.answers.enqueue(f.dir.path() + QStringLiteral("/missing.txt"));
    action(*editor, "mnu_Read")->trigger();
    QCOMPARE(textBox(*editor)->toPlainText(), QStringLiteral("abc"));
    // The first read began with an empty box and warned of nothing. The other two found "abc" and
    // warned once each, so the warning appears even when the read then adds nothing.
    QCOMPARE(f.prompter.prompts,
             QStringList({warning(msg::kReadAppends), warning(msg::kReadAppends)}));
}

// One set of menu commands serves both boxes, and the focus decides which one they act on.
// trigger() does not move the focus, so the test sets it before each change of box.
void TestPageEditor::clipboardActsOnFocusedBox()
{
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    QVERIFY(showAndActivate(*editor));
    QLineEdit* title = titleBox(*editor);
    QPlainTextEdit* text = textBox(*editor);
    typeInto(*editor, QStringLiteral("Title"), QStringLiteral("body"));

    title->setFocus();
    title->selectAll();
    action(*editor, "mnu_Copy")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Title"));

    text->setFocus();
    // Paste inserts at the caret. Moving it to the end makes the result "bodyTitle" whatever the
    // caret position was after typing.
    text->moveCursor(QTextCursor::End);
    action(*editor, "mnu_Paste")->trigger();
    QCOMPARE(text->toPlainText(), QStringLiteral("bodyTitle"));
    QCOMPARE(title->text(), QStringLiteral("Title"));

    text->selectAll();
    action(*editor, "mnu_Cut")->trigger();
    QCOMPARE(text->toPlainText(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("bodyTitle"));
    // The title is unchanged by the cut, so the command acted on the focused box alone.
    QCOMPARE(title->text(), QStringLiteral("Title"));
}

// In an open menu Alt+H goes to the bar's HTML(&H), never to 置換(&H) or 水平線(&H) inside it.
void TestPageEditor::altLetterInAMenuGoesToTheBar()
{
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    QVERIFY(showAndActivate(*editor));
    // The typed text serves as a witness: an HTML command run by mistake would change it.
    textBox(*editor)->setFocus();
    QTest::keyClicks(textBox(*editor), QStringLiteral("abc"));
    QStringList shown;
    // Alt+E opens the edit menu from the text box. The first Alt+H then arrives while 置換(&H) is on
    // screen, the second while 水平線(&H) is, so both entries with the same letter are covered.
    for (Qt::Key key : {Qt::Key_E, Qt::Key_H, Qt::Key_H}) {
        // An open menu receives the keyboard input in real use, so the key is sent to it. Sending
        // it to the focused box would bypass the menu whose handling is tested.
        QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                            : QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, key, Qt::AltModifier);
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        shown << (open ? open->title() : QStringLiteral("-"));
    }
    QCOMPARE(shown, QStringList({u8("編集(&E)"), u8("HTML(&H)"), u8("HTML(&H)")}));
    QCOMPARE(textBox(*editor)->toPlainText(), QStringLiteral("abc")); // no rule inserted
    // The find bar must not have come up either, as the first Alt+H was pressed with the search
    // entries open.
    QVERIFY(!editor->findChild<QWidget*>(QStringLiteral("findBar"))->isVisible());
    // The comparison of titles has made sure that a menu is still open here. After the first Esc
    // there may or may not be another popup, so the second goes to whichever widget would get it,
    // and neither may close the window.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                      : QApplication::focusWidget(),
                    Qt::Key_Escape);
    QVERIFY(editor->isVisible());
}

// QTEST_MAIN supplies main() with the QApplication that widgets need. The class is defined in a
// .cpp file, so its generated moc code has to be included below it.
QTEST_MAIN(TestPageEditor)
#include "test_page_editor.moc"
