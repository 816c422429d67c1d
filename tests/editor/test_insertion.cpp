// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"
#include "editor_messages.h"
#include "insertion_dialogs.h"
#include "markup_fragments.h"
#include "ui_metrics.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace pkp;

namespace {

// Maps through the parents in between, so a box inside a frame is still measured from the window's
// corner. The widget must lie inside the window, as mapTo() requires.
QRect placeIn(QWidget* window, QWidget* widget)
{
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

// Searches the whole tree below the parent, by object name and type together. A name or type that
// does not match gives null, and the callers use the result unchecked, so the names here must
// follow those of the dialogs.
template <typename T> T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

// Replaces the whole content. setText() does not emit textEdited, so tests that want the effect of
// typing use insert() or key clicks instead.
void setBox(QDialog& dialog, const char* name, const QString& text)
{
    child<QLineEdit>(dialog, name)->setText(text);
}

// click() does nothing on a disabled button, so the fields that enable OK must be filled in first.
void clickOk(QDialog& dialog)
{
    child<QPushButton>(dialog, "cmd_Ok")->click();
}

// Acts on the next insertion dialog once it is up: `act` fills it in and closes it (a dialog
// it leaves open is cancelled).
void answerDialogs(ScriptedWindows& windows, std::function<void(InsertionDialog&)> act)
{
    // The cast rests on the next window being an insertion dialog. `act` is copied because it runs
    // later, inside the trigger() that opens the dialog; locals it captures by reference must live
    // until then.
    windows.queue([act](QDialog& window) {
        auto& dialog = static_cast<InsertionDialog&>(window);
        act(dialog);
        if (dialog.isVisible())
            dialog.reject();
    });
}

// Members are destroyed in reverse order, so the editor goes before the fixture that opened it.
// `text` points to the editor's own box and is not owned here.
struct Opened {
    EditorFixture f;
    std::unique_ptr<PageEditor> editor;
    QPlainTextEdit* text = nullptr;
};

// Returns false at the first step that fails, so callers wrap it in QVERIFY. `caret` must lie
// within `text`, from 0 to its length.
bool openNewPage(Opened& o, const QString& text = {}, int caret = 0)
{
    if (!o.f.make())
        return false;
    // The pictures the tests name lie in the site, so no name is questioned.
    if (!QDir().mkpath(o.f.file(QStringLiteral("dir"))))
        return false;
    // Each file holds the same six bytes whatever its ending, so the tests here rest on the names
    // and on the files being there. dir/b.Gif needs the folder made just above.
    for (const char* name : {"a.gif", "photo.JPG", "dir/b.Gif", "pic.jpeg", "pic.PNG"}) {
        if (!fixture::writeBytes(o.f.file(QLatin1String(name)), "GIF89a"))
            return false;
    }
    o.editor = o.f.open(0);
    if (!showAndActivate(*o.editor))
        return false;
    o.text = textBox(*o.editor);
    o.text->setPlainText(text);
    // setPlainText() puts the caret back at the start, so it is placed only afterwards.
    // textCursor() returns a copy, and moving that changes nothing in the box until
    // setTextCursor().
    QTextCursor cursor = o.text->textCursor();
    cursor.setPosition(caret);
    o.text->setTextCursor(cursor);
    return true;
}

} // namespace

// Goes from the inside out: first the fragment and name functions alone, then dialogs without an
// editor, then whole insertions through the editor's menu actions with scripted answers, and last
// one dialog run modally. Each test builds its own dialogs or page, so none depends on what
// another left behind.
class TestInsertion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sends the standard paths to test locations before any test runs, so the user's own settings
    // are not touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test runs a slot once for each row of the slot with the same name plus _data, so the two
    // names must change together.
    void fragments_data();
    void fragments();
    void imageNames_data();
    void imageNames();
    void dialogLayouts();
    void wordDialogEnabling();
    void wordDialogFollowsEveryStateChange_data();
    void wordDialogFollowsEveryStateChange();
    void linkAndImageEnabling();
    void linkGoesToKeptCaretFromTitle();
    void selectionIsReplaced();
    void ruleIsInsertedAtOnce();
    void imageDialogChecksName_data();
    void imageDialogChecksName();
    void cancelInsertsNothing_data();
    void cancelInsertsNothing();
    void realModalDialog();
};

// The fragments are built while the table is filled, so the test itself only compares two strings.
void TestInsertion::fragments_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("expected");
    QTest::newRow("link") << linkFragment(u8("トップ"), QStringLiteral("index.htm"))
                          << u8("<a href=\"index.htm\">トップ</a>");
    QTest::newRow("link trimmed") << linkFragment(u8("  名前 "), QStringLiteral(" a.htm  "))
                                  << u8("<a href=\"a.htm\">名前</a>");
    // Blanks are trimmed to nothing, yet the whole element is still written, with an empty address
    // and an empty name.
    QTest::newRow("link of blanks") << linkFragment(QStringLiteral("  "), QStringLiteral(" "))
                                    << QStringLiteral("<a href=\"\"></a>");
    // The address goes in character for character: the tilde, %20 and plus sign are neither
    // encoded nor decoded.
    QTest::newRow("url as typed") << linkFragment(QStringLiteral("n"),
                                                  QStringLiteral("http://x/~a%20+^(){}\"q"))
                                  << QStringLiteral("<a href=\"http://x/~a%20+^(){}\"q\">n</a>");
    QTest::newRow("red only") << emphasisFragment(u8("注意"), {.red = true})
                              << u8("<font COLOR=\"#FF0000\">注意</font>");
    QTest::newRow("all four, closing in the same order")
        << emphasisFragment(u8("注意"), {true, true, true, true})
        << u8("<b><font COLOR=\"#FF0000\"><blink><center>注意</b></font></blink></center>");
    // Boxes that are off drop out without changing the order of the rest, and the word is trimmed:
    // " w " gives w.
    QTest::newRow("bold and centre")
        << emphasisFragment(QStringLiteral(" w "), {.bold = true, .center = true})
        << QStringLiteral("<b><center>w</b></center>");
    QTest::newRow("rule") << ruleFragment()
                          << QStringLiteral("<center><p><hr width=\"100%\"></p></center>");
    // A plain name is trimmed and written without quotes; the rows below show which characters
    // call for them.
    QTest::newRow("image") << imageFragment(QStringLiteral(" dir/b.Gif "))
                           << QStringLiteral("<center><img src=dir/b.Gif></center>");
    QTest::newRow("image of a Japanese name, bare")
        << imageFragment(u8("猫の写真.jpg")) << u8("<center><img src=猫の写真.jpg></center>");
    // The outer blanks are trimmed first, so only the one inside the name makes the quotes
    // necessary.
    QTest::newRow("image with a space, quoted")
        << imageFragment(QStringLiteral(" my photo.jpg "))
        << QStringLiteral("<center><img src=\"my photo.jpg\"></center>");
    QTest::newRow("image with an equals sign, quoted")
        << imageFragment(QStringLiteral("a=b.gif"))
        << QStringLiteral("<center><img src=\"a=b.gif\"></center>");
    QTest::newRow("image with an apostrophe, quoted")
        << imageFragment(QStringLiteral("Bob's.png"))
        << QStringLiteral("<center><img src=\"Bob's.png\"></center>");
    // Single quotes around the name let the double quote inside it stand as it is.
    QTest::newRow("image with a double quote, in single quotes")
        << imageFragment(QStringLiteral("a\"b.png"))
        << QStringLiteral("<center><img src='a\"b.png'></center>");
    // Neither kind of quote can enclose this name unchanged, so double quotes are used and the
    // inner one becomes &quot;, while the apostrophe stays.
    QTest::newRow("image with both quotes")
        << imageFragment(QStringLiteral("a\"b'c.png"))
        << QStringLiteral("<center><img src=\"a&quot;b'c.png\"></center>");
}

void TestInsertion::fragments()
{
    QFETCH(QString, fragment);
    QFETCH(QString, expected);
    QCOMPARE(fragment, expected);
}

void TestInsertion::imageNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("check");
    // The results travel as int, which a test column can hold and QCOMPARE can print without
    // registering the enum.
    const int ok = int(ImageNameCheck::Ok);
    const int shortName = int(ImageNameCheck::TooShort);
    const int wrongType = int(ImageNameCheck::NotAPicture);
    QTest::newRow("a.gif") << "a.gif" << ok;
    QTest::newRow("photo.JPG") << "photo.JPG" << ok;
    QTest::newRow("dir/b.Gif") << "dir/b.Gif" << ok;
    QTest::newRow("blanks around") << "  a.jpg  " << ok;
    QTest::newRow("pic.jpeg") << "pic.jpeg" << ok;
    QTest::newRow("pic.png") << "pic.png" << ok;
    QTest::newRow("PIC.WEBP") << "PIC.WEBP" << ok;
    QTest::newRow("logo.Svg") << "logo.Svg" << ok;
    // An ending with nothing before it is too short, not a wrong type. The next row shows that
    // blanks are trimmed before the length is judged: ten characters, but only four count.
    QTest::newRow(".gif") << ".gif" << shortName;
    QTest::newRow("blanks and .gif") << "   .gif   " << shortName;
    QTest::newRow("picture") << "picture" << wrongType;
    QTest::newRow("pic.bmp") << "pic.bmp" << wrongType;
    // Only the last ending counts, so .png in the middle does not make this a picture.
    QTest::newRow("pic.png.txt") << "pic.png.txt" << wrongType;
}

void TestInsertion::imageNames()
{
    QFETCH(QString, name);
    QFETCH(int, check);
    QCOMPARE(int(checkImageName(name)), check);
}

// The dialogs are measured without being shown, so their sizes and places must be complete once
// the constructor returns.
void TestInsertion::dialogLayouts()
{
    installFontSubstitutions();
    // Places are in twips. Cancel starts 1200 to the right of OK: 975 for the button and 225 for
    // the gap. In the link dialog it ends at 5640 + 1200 + 975 = 7815, level with the frame's
    // right edge at 240 + 7575. A failed check leaves only this lambda, but still fails the test.
    auto checkCommon = [](InsertionDialog& dialog, int okLeft, int top) {
        QCOMPARE(dialog.windowTitle(), u8("ぽこぺHTML"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
        auto* ok = child<QPushButton>(dialog, "cmd_Ok");
        auto* cancel = child<QPushButton>(dialog, "cmd_Cancel");
        QCOMPARE(ok->text(), QStringLiteral("O K"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(ok->isDefault());
        QVERIFY(!ok->isEnabled());
        QCOMPARE(placeIn(&dialog, ok), twipsRect(okLeft, top, 975, 375));
        QCOMPARE(placeIn(&dialog, cancel), twipsRect(okLeft + 1200, top, 975, 375));
        QCOMPARE(ok->font().family(), u8("ＭＳ ゴシック"));
        QCOMPARE(ok->font().pointSizeF(), 12.0);
        QVERIFY(ok->font().bold());
    };

    LinkDialog link(nullptr);
    QCOMPARE(link.objectName(), QStringLiteral("frm_Link"));
    // Equal minimum and maximum sizes are what keep the user from resizing this dialog.
    QCOMPARE(link.minimumSize(), twipsSize(8070, 1905));
    QCOMPARE(link.maximumSize(), twipsSize(8070, 1905));
    QCOMPARE(placeIn(&link, child<QGroupBox>(link, "fra_Back")), twipsRect(240, 120, 7575, 1215));
    QCOMPARE(child<QGroupBox>(link, "fra_Back")->title(), u8("リンク先 (上:名称 / 下:URL)"));
    QCOMPARE(placeIn(&link, child<QLineEdit>(link, "txt_LinkName")),
             twipsRect(480, 360, 7095, 375));
    QCOMPARE(placeIn(&link, child<QLineEdit>(link, "txt_LinkURL")), twipsRect(480, 840, 7095, 375));
    QCOMPARE(child<QLineEdit>(link, "txt_LinkName")->accessibleName(), u8("リンク先名称"));
    QCOMPARE(child<QLineEdit>(link, "txt_LinkURL")->accessibleName(), u8("リンク先URL"));
    QCOMPARE(child<QLineEdit>(link, "txt_LinkURL")->font().pointSizeF(), 11.25);
    checkCommon(link, 5640, 1440);

    WordDialog word(nullptr);
    QCOMPARE(word.objectName(), QStringLiteral("frm_Word"));
    QCOMPARE(word.size(), twipsSize(8085, 2025));
    QVERIFY(word.minimumSize() != word.maximumSize()); // a resizable border
    QCOMPARE(placeIn(&word, child<QGroupBox>(word, "fra_Back")), twipsRect(240, 240, 7575, 1215));
    QCOMPARE(placeIn(&word, child<QLineEdit>(word, "txt_Word")), twipsRect(480, 480, 7095, 375));
    QCOMPARE(child<QLineEdit>(word, "txt_Word")->accessibleName(), u8("強調文字"));
    const char* boxes[] = {"chk_Bold", "chk_Red", "chk_Blink", "chk_Center"};
    const char* captions[] = {"太字", "赤字", "点滅", "中央"};
    // The boxes start 960 twips apart, at 480, 1440, 2400 and 3360. The left edge must match
    // exactly, while the height may grow beyond the form's 180; the middle may be off by one pixel
    // through rounding.
    for (int i = 0; i < 4; ++i) {
        auto* box = child<QCheckBox>(word, boxes[i]);
        QCOMPARE(box->text(), u8(captions[i]));
        // The place of the form, grown about its middle line until the square fits.
        const QRect place = placeIn(&word, box);
        const QRect form = twipsRect(480 + 960 * i, 1080, 735, 180);
        QCOMPARE(place.left(), form.left());
        QVERIFY(qAbs(place.center().y() - form.center().y()) <= 1);
        QVERIFY(place.width() >= form.width());
        QVERIFY(place.height() >= box->sizeHint().height());
        // Asks the style where it would draw the square, so a box too small for it is caught
        // whatever style is in use.
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect square =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QVERIFY(box->rect().contains(square));
    }
    checkCommon(word, 5640, 1560);

    // Only the fixture is needed here, for its prompter; no editor is opened.
    Opened o;
    QVERIFY(o.f.make());
    ImageDialog image(o.f.prompter, nullptr);
    QCOMPARE(image.objectName(), QStringLiteral("frm_Image"));
    // Taller than the form by the rows for alt and for copying photos, above the buttons.
    QCOMPARE(image.maximumSize(), twipsSize(5550, 3090));
    QCOMPARE(image.minimumSize(), twipsSize(5550, 3090));
    QCOMPARE(placeIn(&image, child<QGroupBox>(image, "fra_Back")), twipsRect(240, 240, 5055, 855));
    QCOMPARE(placeIn(&image, child<QLineEdit>(image, "txt_Image")), twipsRect(480, 480, 4575, 375));
    QCOMPARE(child<QLineEdit>(image, "txt_Image")->accessibleName(), u8("イメージファイル名"));
    // The frame ends at 240 + 855 = 1095 and the buttons start at 2580, which leaves 1485 twips
    // for the rows between them.
    checkCommon(image, 3120, 2580);
}

// OK needs a word and at least one ticked box. The word is judged untrimmed, so two blanks enable
// OK although the fragment would trim them away.
void TestInsertion::wordDialogEnabling()
{
    WordDialog dialog(nullptr);
    auto* ok = child<QPushButton>(dialog, "cmd_Ok");
    auto* word = child<QLineEdit>(dialog, "txt_Word");
    auto* red = child<QCheckBox>(dialog, "chk_Red");
    word->insert(u8("注意"));  // typed
    QVERIFY(!ok->isEnabled()); // a word but no box
    red->click();
    QVERIFY(ok->isEnabled());
    word->clear();
    QVERIFY(!ok->isEnabled());
    word->setText(QStringLiteral("  ")); // blanks count as filled
    QVERIFY(ok->isEnabled());
    red->click();
    QVERIFY(!ok->isEnabled());
}

void TestInsertion::wordDialogFollowsEveryStateChange_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("space key") << QStringLiteral("space");
    QTest::newRow("set by the program") << QStringLiteral("setChecked");
    QTest::newRow("toggle") << QStringLiteral("toggle");
}

// setChecked() and toggle() emit toggled but not clicked, so OK must follow the state of the box
// and not only clicks on it.
void TestInsertion::wordDialogFollowsEveryStateChange()
{
    QFETCH(QString, how);
    WordDialog dialog(nullptr);
    // setFocus() on a box takes effect only once its window is shown, and the space key case needs
    // it.
    dialog.show();
    auto* ok = child<QPushButton>(dialog, "cmd_Ok");
    auto* blink = child<QCheckBox>(dialog, "chk_Blink");
    child<QLineEdit>(dialog, "txt_Word")->setText(u8("注意"));
    // Only setChecked uses `on`; the other two ways flip whatever state they find. The calls must
    // therefore alternate, starting from an unticked box.
    const auto change = [&](bool on) {
        if (how == QLatin1String("space")) {
            blink->setFocus();
            QTest::keyClick(blink, Qt::Key_Space);
        } else if (how == QLatin1String("setChecked")) {
            blink->setChecked(on);
        } else {
            blink->toggle();
        }
    };
    change(true);
    QVERIFY(blink->isChecked());
    QVERIFY(ok->isEnabled());
    change(false);
    QVERIFY(!blink->isChecked());
    QVERIFY(!ok->isEnabled());
}

// A link needs both fields, an image only its name. "x" is enough to enable OK because the name
// itself is checked only when OK is pressed, as imageDialogChecksName() shows.
void TestInsertion::linkAndImageEnabling()
{
    LinkDialog link(nullptr);
    auto* ok = child<QPushButton>(link, "cmd_Ok");
    setBox(link, "txt_LinkName", QStringLiteral("n"));
    QVERIFY(!ok->isEnabled());
    setBox(link, "txt_LinkURL", QStringLiteral(" "));
    QVERIFY(ok->isEnabled());
    setBox(link, "txt_LinkName", QString());
    QVERIFY(!ok->isEnabled());

    ScriptedPrompter prompter;
    ImageDialog image(prompter, nullptr);
    auto* imageOk = child<QPushButton>(image, "cmd_Ok");
    setBox(image, "txt_Image", QStringLiteral("x"));
    QVERIFY(imageOk->isEnabled());
    setBox(image, "txt_Image", QString());
    QVERIFY(!imageOk->isEnabled());
}

// The title has the focus when the action runs, yet the link must go to the caret last set in the
// text, between "ab" and "cd".
void TestInsertion::linkGoesToKeptCaretFromTitle()
{
    Opened o;
    QVERIFY(openNewPage(o, QStringLiteral("abcd"), 2));
    QLineEdit* title = titleBox(*o.editor);
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("T"));
    // The answer is queued before the action is triggered, because the dialog opens and closes
    // inside trigger().
    answerDialogs(o.f.windows, [](InsertionDialog& dialog) {
        child<QLineEdit>(dialog, "txt_LinkName")->insert(u8("トップ")); // typed
        QTest::keyClicks(child<QLineEdit>(dialog, "txt_LinkURL"), QStringLiteral("index.htm"));
        clickOk(dialog);
    });
    action(*o.editor, "mnu_Link")->trigger();

    // The line break is not part of what linkFragment() returns; the insertion adds it.
    const QString fragment = u8("<a href=\"index.htm\">トップ</a>\n");
    QCOMPARE(o.text->toPlainText(), QStringLiteral("ab") + fragment + QStringLiteral("cd"));
    QCOMPARE(title->text(), QStringLiteral("T"));
    QCOMPARE(o.editor->focusWidget(), o.text);
    // The fragment is 28 characters with its line break, so the caret lands at 30, at the start of
    // the line that holds "cd".
    QCOMPARE(o.text->textCursor().position(), 2 + fragment.size());
    QVERIFY(o.text->textCursor().atBlockStart());
    QVERIFY(action(*o.editor, "mnu_Save")->isEnabled());
}

// Characters 4 to 7 are "two" without the blanks around it, so both blanks survive, the second one
// after the added line break.
void TestInsertion::selectionIsReplaced()
{
    Opened o;
    QVERIFY(openNewPage(o, QStringLiteral("one two three")));
    QTextCursor cursor = o.text->textCursor();
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor); // "two"
    o.text->setTextCursor(cursor);
    answerDialogs(o.f.windows, [](InsertionDialog& dialog) {
        setBox(dialog, "txt_Word", QStringLiteral("two"));
        child<QCheckBox>(dialog, "chk_Bold")->click();
        child<QCheckBox>(dialog, "chk_Center")->click();
        clickOk(dialog);
    });
    action(*o.editor, "mnu_Word")->trigger();
    QCOMPARE(o.text->toPlainText(), QStringLiteral("one <b><center>two</b></center>\n three"));
}

void TestInsertion::ruleIsInsertedAtOnce()
{
    Opened o;
    QVERIFY(openNewPage(o, QStringLiteral("ab"), 2));
    titleBox(*o.editor)->setFocus();
    bool dialogShown = false;
    // This answer is a trap and should never run: if the action did open a dialog, the flag would
    // be set.
    answerDialogs(o.f.windows, [&dialogShown](InsertionDialog&) { dialogShown = true; });
    action(*o.editor, "mnu_Hline")->trigger();
    QVERIFY(!dialogShown);
    QCOMPARE(o.f.windows.ran, QStringList());
    QCOMPARE(o.text->toPlainText(),
             QStringLiteral("ab<center><p><hr width=\"100%\"></p></center>\n"));
    QCOMPARE(o.editor->focusWidget(), o.text);
}

void TestInsertion::imageDialogChecksName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // empty: accepted
    // The accepted names are files that openNewPage() made, so no prompt is expected for them.
    QTest::newRow("a.gif") << "a.gif" << QString();
    QTest::newRow("photo.JPG") << " photo.JPG " << QString();
    QTest::newRow("dir/b.Gif") << "dir/b.Gif" << QString();
    QTest::newRow("pic.jpeg") << "pic.jpeg" << QString();
    QTest::newRow("pic.PNG") << "pic.PNG" << QString();
    QTest::newRow(".gif") << ".gif" << warning(msg::kImageNameInvalid);
    QTest::newRow("picture") << "picture" << warning(msg::kImageTypeOnly);
    QTest::newRow("pic.bmp") << "pic.bmp" << warning(msg::kImageTypeOnly);
}

// The dialog's state is read inside the answer, straight after OK. A refused name leaves the
// dialog open, and answerDialogs() then cancels it so that trigger() can return.
void TestInsertion::imageDialogChecksName()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    Opened o;
    QVERIFY(openNewPage(o));
    bool stayedOpen = false;
    QString kept;
    answerDialogs(o.f.windows, [&](InsertionDialog& dialog) {
        setBox(dialog, "txt_Image", name);
        clickOk(dialog);
        stayedOpen = dialog.isVisible();
        kept = child<QLineEdit>(dialog, "txt_Image")->text();
    });
    action(*o.editor, "mnu_Image")->trigger();

    if (message.isEmpty()) {
        QCOMPARE(o.f.prompter.prompts, QStringList());
        QVERIFY(!stayedOpen);
        // imageFragment() trims the name itself, so " photo.JPG " is expected in the page without
        // its blanks.
        QCOMPARE(o.text->toPlainText(), imageFragment(name) + QLatin1Char('\n'));
    } else {
        QCOMPARE(o.f.prompter.prompts, QStringList({message}));
        QVERIFY(stayedOpen);
        // A refused name stays in the box as typed, ready to be corrected, and nothing reaches the
        // page.
        QCOMPARE(kept, name);
        QCOMPARE(o.text->toPlainText(), QString());
    }
}

void TestInsertion::cancelInsertsNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("escape") << "escape";
    QTest::newRow("close box") << "closeBox";
}

void TestInsertion::cancelInsertsNothing()
{
    QFETCH(QString, how);
    Opened o;
    QVERIFY(openNewPage(o));
    // A real insertion comes first, so that a result kept from it would show up as a second one
    // after the cancelled dialog.
    answerDialogs(o.f.windows, [](InsertionDialog& dialog) {
        setBox(dialog, "txt_Image", QStringLiteral("a.gif"));
        clickOk(dialog);
    });
    action(*o.editor, "mnu_Image")->trigger();
    const QString afterFirst = o.text->toPlainText();
    QCOMPARE(afterFirst, QStringLiteral("<center><img src=a.gif></center>\n"));

    // Right after an insertion, a dialog closed any other way leaves nothing behind.
    std::optional<QString> left = QStringLiteral("not closed");
    // `left` starts with a text, so it can be empty at the end only if this answer ran and the
    // closed dialog held no insertion.
    answerDialogs(o.f.windows, [how, &left](InsertionDialog& dialog) {
        setBox(dialog, "txt_LinkName", QStringLiteral("n"));
        setBox(dialog, "txt_LinkURL", QStringLiteral("u"));
        if (how == QLatin1String("cancel"))
            child<QPushButton>(dialog, "cmd_Cancel")->click();
        else if (how == QLatin1String("escape"))
            QTest::keyClick(child<QLineEdit>(dialog, "txt_LinkURL"), Qt::Key_Escape);
        else
            dialog.close();
        left = dialog.insertion();
    });
    action(*o.editor, "mnu_Link")->trigger();
    QCOMPARE(left, std::nullopt);
    QCOMPARE(o.text->toPlainText(), afterFirst);
}

// No answer is queued here: the dialog runs its own event loop and is found as the application's
// active modal widget.
void TestInsertion::realModalDialog()
{
    Opened o;
    QVERIFY(openNewPage(o, QStringLiteral("x"), 1));
    QString seenName;
    // Both flags start with the value that fails, so the test cannot pass if the timer's code
    // never reaches the dialog.
    bool okEnabledAtLoad = true;
    bool centred = false;
    // Must be set up before trigger(), which does not return until the dialog closes. The timer
    // then fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seenName = dialog->objectName();
        okEnabledAtLoad = child<QPushButton>(*dialog, "cmd_Ok")->isEnabled();
        // The frame is compared with the full screen, not the area free of panels. One pixel of
        // difference is allowed because odd and even sizes cannot share an exact middle.
        const QRect screen = dialog->screen()->geometry();
        const QRect frame = dialog->frameGeometry();
        centred = qAbs(frame.center().x() - screen.center().x()) <= 1 &&
                  qAbs(frame.center().y() - screen.center().y()) <= 1;
        child<QLineEdit>(*dialog, "txt_Word")->insert(u8("注意")); // typed
        child<QCheckBox>(*dialog, "chk_Red")->click();
        // Return in the word box presses the default button, which is enabled by now. Should the
        // dialog stay open all the same, it is rejected below, or trigger() would wait forever.
        QTest::keyClick(child<QLineEdit>(*dialog, "txt_Word"), Qt::Key_Return); // the default
        if (dialog->isVisible())
            dialog->reject();
    });
    action(*o.editor, "mnu_Word")->trigger();
    QCOMPARE(seenName, QStringLiteral("frm_Word"));
    QVERIFY(!okEnabledAtLoad);
    QVERIFY(centred);
    QCOMPARE(o.text->toPlainText(), u8("x<font COLOR=\"#FF0000\">注意</font>\n"));
}

// Makes the QApplication that widgets need and runs the test slots. The .moc include must follow
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestInsertion)
#include "test_insertion.moc"
