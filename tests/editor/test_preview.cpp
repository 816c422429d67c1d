// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"
#include "page_file.h"
#include "preview_pane.h"
#include "settings_store.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>

using namespace pkp;

// The preview pane beside the text: what it shows, when, where it stands, and its links.
class TestPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test. In test mode QStandardPaths gives out separate test
    // locations, so whatever is looked up through it stays apart from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void showsThePageAsTyped();
    void linkClicksNeverNavigateThePane();
    void selectsAndCopiesItsText();
    void picturesComeFromTheSiteFolderOnly();
    void staysNearTheCaret();
    void shownOrHiddenAsLastChosen();
    // Qt Test does not run a slot ending in _data as a test. It calls it to fill the table for the
    // slot of the same name without the ending, so the two must be renamed together.
    void pageColoursWhateverThePalette_data();
    void pageColoursWhateverThePalette();
    void readableAsADocument();
    void typingGoesOnWhileAPageIsMade();
};

namespace {

// Found by object name among all descendants of the window. The result is null when no PreviewPane
// bears that name, so a changed name shows up here first.
PreviewPane* pane(PageEditor& editor)
{
    return editor.findChild<PreviewPane*>(QStringLiteral("txt_Preview"));
}

// Where the link to `href` stands in the pane, in its viewport's coordinates.
QPoint linkPoint(PreviewPane& preview, const QString& href)
{
    // A fragment is a run of characters sharing one format, so the first fragment carrying the
    // address marks the beginning of the link.
    for (QTextBlock block = preview.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            // One position past the start and one pixel to the right, so that the click lands
            // within the link's text and not on its edge.
            return preview.placeOf(fragment.position() + 1).center() + QPoint(1, 0);
        }
    }
    // No such link. Callers test for a negative x before they click.
    return {-1, -1};
}

bool writePicture(const QString& path)
{
    // The unequal sides, 4 by 3, let a later size check recognise this very picture. A new QImage
    // holds undefined pixels until it is filled.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture.save(path, "PNG");
}

} // namespace

void TestPreview::showsThePageAsTyped()
{
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    QVERIFY(showAndActivate(*editor));
    PreviewPane* preview = pane(*editor);
    // isVisible() holds only once the window around the pane is shown, so this has to come after
    // showAndActivate.
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(preview->accessibleName(), u8("プレビュー"));
    QVERIFY(tabWalk(titleBox(*editor)).contains(QStringLiteral("txt_Preview")));
    QVERIFY(action(*editor, "mnu_View_Preview")->isChecked());

    titleBox(*editor)->insert(u8("旅日記"));
    textBox(*editor)->setFocus();
    textBox(*editor)->insertPlainText(u8("<b>京都</b>に行きました"));
    // The pane follows the text with a delay, so the check is repeated with the event loop running
    // until it holds or times out.
    QTRY_VERIFY(preview->toPlainText().contains(u8("京都に行きました")));
    const QString shown = preview->toPlainText();
    QVERIFY(shown.contains(u8("旅日記")));           // the page's heading
    QVERIFY(shown.contains(u8("戻る")));             // the writer's link back to the index
    QVERIFY(!shown.contains(QStringLiteral("<b>"))); // markup rendered, not shown
    QVERIFY(!shown.contains(QStringLiteral("q_pkphtm")));

    // The colour chosen is the page's background at once, unsaved.
    action(*editor, "mnu_Color_6")->trigger();
    // Qt keeps the background of a whole HTML page in the format of the document's root frame, not
    // in a block or character format.
    QTRY_COMPARE(preview->document()->rootFrame()->frameFormat().background().color(),
                 QColor(0x80, 0x80, 0xc0));
    QCOMPARE(f.prompter.prompts, QStringList());
}

void TestPreview::linkClicksNeverNavigateThePane()
{
    EditorFixture f;
    QVERIFY(f.make(project(3, {page("One", "qph00001.htm"), page("Two", "qph00002.htm")})));
    QVERIFY(writePageFile(f.folder, QStringLiteral("qph00002.htm"), QStringLiteral("Two"), 1,
                          u8("二番目のページ")));
    // The file really exists one level above the site folder. Were it missing, a click leading
    // nowhere would prove nothing about the folder's boundary.
    QVERIFY(fixture::writeBytes(f.dir.path() + QStringLiteral("/outside.htm"), "outside"));
    QVERIFY(writePageFile(
        f.folder, QStringLiteral("qph00001.htm"), QStringLiteral("One"), 1,
        QStringLiteral(
            "<a href=\"http://example.com/a\">out</a>\n<a href=\"../outside.htm\">up</a>\n"
            "<a href=\"qph00002.htm\">two</a>\n")));
    auto editor = f.open(1);
    QVERIFY(showAndActivate(*editor));
    PreviewPane* preview = pane(*editor);
    // "two" is the text of the last link, so once it shows, the links before it can be found as
    // well.
    QTRY_VERIFY(preview->toPlainText().contains(QStringLiteral("two")));

    // The mouse event goes to the viewport, the child widget that receives the mouse in a scroll
    // area, and linkPoint answers in its coordinates. A failed QVERIFY2 leaves only the lambda:
    // the test is marked as failed but runs on.
    auto click = [preview](const char* href) {
        const QPoint at = linkPoint(*preview, QLatin1String(href));
        QVERIFY2(at.x() >= 0, href);
        QTest::mouseClick(preview->viewport(), Qt::LeftButton, {}, at);
    };
    click("http://example.com/a");
    QCOMPARE(f.launcher.launched, QStringList({QStringLiteral("http://example.com/a")}));
    click("../outside.htm"); // out of the site folder: nowhere
    QVERIFY(preview->toPlainText().contains(QStringLiteral("One")));
    // Text alone could still be the old page while a new one is being made, so the absence of any
    // rendering is checked too.
    QVERIFY(!preview->isRendering());

    click("qph00002.htm"); // a page of the site: shown in the pane, from its file
    QTRY_VERIFY(preview->toPlainText().contains(u8("二番目のページ")));
    // Still the one launch from the outside link: a page of the site is not handed to the
    // launcher.
    QCOMPARE(f.launcher.launched.size(), 1);
    QCOMPARE(f.prompter.prompts, QStringList());

    // Typing shows the page being written again.
    QTest::keyClicks(textBox(*editor), QStringLiteral("x"));
    QTRY_VERIFY(preview->toPlainText().contains(QStringLiteral("One")));
}

// Dragging over the shown page selects its text; Ctrl+C copies it, Ctrl+A takes the whole page,
// and a page shown anew starts without a selection.
void TestPreview::selectsAndCopiesItsText()
{
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    QVERIFY(showAndActivate(*editor));
    PreviewPane* preview = pane(*editor);
    textBox(*editor)->setFocus();
    textBox(*editor)->insertPlainText(u8("京都に行きました"));
    QTRY_VERIFY(preview->toPlainText().contains(u8("京都に行きました")));
    // toPlainText() puts one character for each position in the document, line breaks included, so
    // an index into it also serves as a position for placeOf.
    const int start = preview->toPlainText().indexOf(u8("京都"));
    const QPoint from = preview->placeOf(start).center();
    // The two characters span positions start to start + 2, so the drag ends where the second one
    // ends.
    const QPoint to = preview->placeOf(start + 2).center();
    QTest::mousePress(preview->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(preview->viewport(), to);
    QTest::mouseRelease(preview->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(preview->selectedText(), u8("京都"));
    QVERIFY(preview->hasFocus());
    // Emptied first, so that the text found afterwards can only come from this Ctrl+C.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(preview, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u8("京都"));
    QCOMPARE(textBox(*editor)->toPlainText(), u8("京都に行きました")); // the text box untouched

    QTest::keyClick(preview, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(preview->selectedText().contains(u8("京都に行きました")));
    // The selection of the whole page is still in place here. The new text forces another page,
    // and that page must come up with nothing selected.
    textBox(*editor)->setFocus();
    textBox(*editor)->insertPlainText(u8("。帰りました"));
    QTRY_VERIFY(preview->toPlainText().contains(u8("帰りました")));
    QCOMPARE(preview->selectedText(), QString());
    QCOMPARE(f.prompter.prompts, QStringList());
}

void TestPreview::picturesComeFromTheSiteFolderOnly()
{
    EditorFixture f;
    QVERIFY(f.make());
    QVERIFY(writePicture(f.file(QStringLiteral("pic.png"))));
    // The same picture as the one inside, so a refusal can only be due to where it lies.
    QVERIFY(writePicture(f.dir.path() + QStringLiteral("/secret.png")));
    auto editor = f.open(0);
    QVERIFY(showAndActivate(*editor));
    PreviewPane* preview = pane(*editor);
    // Three sources: inside the folder, out of it by a relative path, and out of it by an absolute
    // path.
    textBox(*editor)->setPlainText(
        QStringLiteral("<img src=pic.png>\n<img src=../secret.png>\n<img src=%1>\n")
            .arg(f.dir.path() + QStringLiteral("/secret.png")));
    // A text document holds this character in the place of a picture. It shows that the page is
    // in, not that the picture was loaded, which the next checks settle.
    QTRY_VERIFY(preview->toPlainText().contains(QChar::ObjectReplacementCharacter));
    const QVariant shown = preview->document()->resource(QTextDocument::ImageResource,
                                                         QUrl(QStringLiteral("pic.png")));
    QVERIFY(shown.isValid());
    // An image resource may be held as a QImage or as the undecoded bytes of the file. The
    // conversion gives a null image for bytes, which are then decoded.
    QImage picture = shown.value<QImage>();
    if (picture.isNull())
        picture.loadFromData(shown.toByteArray());
    QCOMPARE(picture.size(), QSize(4, 3));
    // Asked of loadResource directly, so the answer is the pane's own and not something the
    // document has stored. An invalid QVariant means nothing was loaded.
    QVERIFY(
        !preview->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("../secret.png")))
             .isValid());
    QVERIFY(!preview
                 ->loadResource(QTextDocument::ImageResource,
                                QUrl::fromLocalFile(f.dir.path() + QStringLiteral("/secret.png")))
                 .isValid());
}

void TestPreview::staysNearTheCaret()
{
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    QVERIFY(showAndActivate(*editor));
    PreviewPane* preview = pane(*editor);
    QPlainTextEdit* text = textBox(*editor);
    QString lines;
    for (int i = 1; i <= 400; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    text->setPlainText(lines);
    text->moveCursor(QTextCursor::End);
    QScrollBar* bar = preview->verticalScrollBar();
    // Near the end is enough: with a maximum of 5000 the bar must stand above 4500.
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() > bar->maximum() * 9 / 10);
    text->moveCursor(QTextCursor::Start);
    QTRY_COMPARE(bar->value(), 0);
    // Half way down the text, half way down the pane's text.
    QTextCursor middle(text->document()->findBlockByNumber(200));
    text->setTextCursor(middle);
    // A band from 40 to 60 percent, since the page also holds a heading and links and its lines do
    // not match the text box one to one.
    QTRY_VERIFY(bar->value() > bar->maximum() * 4 / 10 && bar->value() < bar->maximum() * 6 / 10);
}

void TestPreview::shownOrHiddenAsLastChosen()
{
    // Locals are destroyed in reverse order, so the folder and the store declared here outlive the
    // fixture that points to the store.
    QTemporaryDir settingsDir;
    QtSettingsStore settings(settingsDir.filePath(QStringLiteral("settings.ini")));
    EditorFixture f;
    QVERIFY(f.make());
    // Set before either editor opens, so that both work with the same store.
    f.settings = &settings;
    {
        // The block ends the first editor's scope before the second opens, leaving the store to
        // carry the choice across.
        auto editor = f.open(0);
        QVERIFY(showAndActivate(*editor));
        QAction* shown = action(*editor, "mnu_View_Preview");
        QVERIFY(shown->isCheckable() && shown->isChecked()); // on at first
        const int wide = editor->width();
        shown->trigger();
        QVERIFY(!pane(*editor)->isVisible());
        QTRY_VERIFY(editor->width() < wide); // the window gives the pane's room back
        // Written as soon as the action is triggered, not when the window closes. The empty
        // default makes a missing entry fail the comparison.
        QCOMPARE(settings.value(QStringLiteral("Editor"), QStringLiteral("Preview"), {}),
                 QStringLiteral("0"));
    }
    auto editor = f.open(0);
    QVERIFY(showAndActivate(*editor));
    QVERIFY(!action(*editor, "mnu_View_Preview")->isChecked());
    QVERIFY(!pane(*editor)->isVisible());
    action(*editor, "mnu_View_Preview")->trigger();
    QVERIFY(pane(*editor)->isVisible());
    QCOMPARE(settings.value(QStringLiteral("Editor"), QStringLiteral("Preview"), {}),
             QStringLiteral("1"));
}

namespace {

// A desktop palette whose text colour no page scheme uses, on a dark ground.
QPalette darkPalette()
{
    QPalette palette;
    const QColor light(0x00, 0xFF, 0x00);
    const QColor dark(0x10, 0x10, 0x10);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText,
                                     QPalette::Link, QPalette::BrightText})
        palette.setColor(role, light);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        palette.setColor(role, dark);
    return palette;
}

// Each channel may be off by up to 23: an expected 0x40, which is 64, accepts 41 to 87.
bool nearly(QRgb pixel, const QColor& color)
{
    return std::abs(qRed(pixel) - color.red()) < 24 &&
           std::abs(qGreen(pixel) - color.green()) < 24 &&
           std::abs(qBlue(pixel) - color.blue()) < 24;
}

} // namespace

void TestPreview::pageColoursWhateverThePalette_data()
{
    // Values are streamed into a row in the order of these columns and with exactly these types,
    // while QFETCH finds them by name.
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("grey, black text") << 1 << QColor(0xC0, 0xC0, 0xC0) << QColor(0, 0, 0);
    QTest::newRow("yellow, purple text") << 4 << QColor(0xFF, 0xFF, 0x80) << QColor(0x40, 0, 0x40);
    QTest::newRow("orange, navy text") << 7 << QColor(0xFF, 0xC0, 0x40) << QColor(0, 0, 0x80);
}

void TestPreview::pageColoursWhateverThePalette()
{
    QFETCH(int, scheme);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    const QPalette desktop = QApplication::palette();
    // In force before the editor exists, so its widgets are created under the dark palette.
    QApplication::setPalette(darkPalette());
    EditorFixture f;
    QVERIFY(f.make(project(2, {page("Dark", "qph00001.htm", scheme)})));
    // Solid squares give large areas in the pure text colour, where ordinary letters would be
    // mostly blended edges.
    QVERIFY(writePageFile(f.folder, QStringLiteral("qph00001.htm"), QStringLiteral("Dark"), scheme,
                          QStringLiteral("■■■■■■■■■■■■\n").repeated(8)));
    auto editor = f.open(1);
    QVERIFY(showAndActivate(*editor));
    PreviewPane* preview = pane(*editor);
    QTRY_VERIFY(preview->toPlainText().contains(u8("■■■")));
    // Taken while the dark palette still applies; the desktop's own is put back only afterwards.
    const QImage shown = preview->viewport()->grab().toImage();
    QApplication::setPalette(desktop);

    // The lower right corner lies clear of the few short lines of squares, so it shows bare
    // background.
    QVERIFY(nearly(shown.pixel(shown.width() - 2, shown.height() - 2), background));
    int inText = 0;
    int inDesktopColour = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            inText += nearly(pixel, text);
            // Counts strong green with little red or blue. The palette's 00FF00 qualifies; grey
            // C0C0C0, yellow FFFF80 and orange FFC040 all fail on red.
            inDesktopColour += qGreen(pixel) > 160 && qRed(pixel) < 120 && qBlue(pixel) < 120;
        }
    }
    QVERIFY2(inText > 500, qPrintable(QString::number(inText)));
    QCOMPARE(inDesktopColour, 0);
}

void TestPreview::readableAsADocument()
{
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    QVERIFY(showAndActivate(*editor));
    PreviewPane* preview = pane(*editor);
    textBox(*editor)->insertPlainText(u8("読み上げる文"));
    QTRY_VERIFY(preview->toPlainText().contains(u8("読み上げる文")));

    // Qt's accessibility cache owns this interface, so it is not deleted here.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(preview);
    QVERIFY(access);
    QVERIFY(access->role() == QAccessible::Document || access->role() == QAccessible::StaticText);
    QCOMPARE(access->text(QAccessible::Name), u8("プレビュー"));
    QVERIFY(access->state().readOnly);
    QVERIFY(access->state().focusable);
    QAccessibleTextInterface* readable = access->textInterface();
    QVERIFY(readable);
    // The cast is needed because QCOMPARE wants both sides of one type, and size() need not be an
    // int.
    QCOMPARE(readable->characterCount(), int(preview->toPlainText().size()));
    QVERIFY(readable->text(0, readable->characterCount()).contains(u8("読み上げる文")));
}

// A large page is made while the window goes on taking keys: between the slices of its
// layout the event loop runs, the pane shows the last whole page all along, and a key typed
// meanwhile is in the box at once and in the pane after the next page.
void TestPreview::typingGoesOnWhileAPageIsMade()
{
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    QVERIFY(showAndActivate(*editor));
    PreviewPane* preview = pane(*editor);
    QPlainTextEdit* text = textBox(*editor);
    text->insertPlainText(QStringLiteral("first"));
    // Waits for the rendering to end as well, so that the text kept below belongs to a settled
    // page.
    QTRY_VERIFY(preview->toPlainText().contains(QStringLiteral("first")) &&
                !preview->isRendering());
    const QString before = preview->toPlainText();

    text->setPlainText(
        QStringLiteral("今日は京都の嵐山を歩きました。紅葉が綺麗でした。\n").repeated(6000));
    // Keys are typed at the caret, so the later "Z" lands after the final line break, on a line of
    // its own.
    text->moveCursor(QTextCursor::End);
    // Starts the page without the usual wait and returns with the work unfinished, as the next
    // check requires.
    preview->renderNow();
    QVERIFY(preview->isRendering());
    int turns = 0;
    bool typed = false;
    while (preview->isRendering()) {
        // No events run between the loop's condition and this line, so the page is still in the
        // making when the old text is compared.
        QCOMPARE(preview->toPlainText(), before); // never a page half made
        ++turns;
        // The key waits for the second turn, when the event loop has already run once during the
        // work. The flag keeps it to a single key.
        if (!typed && turns > 1) {
            QTest::keyClicks(text, QStringLiteral("Z"));
            QVERIFY(text->toPlainText().endsWith(QStringLiteral("Z")));
            typed = true;
        }
        // Returns to the event loop, where the next slice of the layout can run.
        QTest::qWait(1);
    }
    // More than two turns means that after the key of turn 2 the page was still being made and the
    // old one still shown.
    QVERIFY2(turns > 2, qPrintable(QString::number(turns)));
    QVERIFY(typed);
    // The link back closes the page, so finding it along with the body text shows that the page
    // arrived whole.
    const QString made = preview->toPlainText();
    QVERIFY(made.contains(QStringLiteral("紅葉が綺麗でした。")) && made.contains(u8("戻る")));
    // The key restarted the wait; the page after it holds the key as well.
    QTRY_VERIFY_WITH_TIMEOUT(preview->toPlainText().contains(QStringLiteral("でした。\nZ")), 20000);
    QCOMPARE(f.prompter.prompts, QStringList());
}

// Supplies main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestPreview)
#include "test_preview.moc"
