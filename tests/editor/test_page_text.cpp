// SPDX-License-Identifier: GPL-3.0-or-later
// The page text taken out of the real text box the editor uses.
#include "editor_fixture.h"
#include "page_text.h"
#include "page_text_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace pkp;

// These tests follow text from a QPlainTextEdit through boxText and on into the saved page file,
// checking that characters arrive unchanged. The data functions supply rows that the test of the
// same name fetches. The first tests use bare boxes, and the saving tests type into an editor
// opened by EditorFixture and compare the bytes of the written page. The last test looks at the
// text layouts of a PageTextBox instead of its text.
class TestPageText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsEveryCharacter_data();
    void keepsEveryCharacter();
    void shiftEnterBreaksTheLine();
    void savedAsTheBoxHoldsIt_data();
    void savedAsTheBoxHoldsIt();
    void shiftEnterInTheEditorWritesALineBreak();
    void onlyTheCaretLineKeepsItsGlyphs();
};

void TestPageText::keepsEveryCharacter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");
    // Rows made here expect the text to come out exactly as it went in. fromUtf16 without a length
    // stops at the first null unit, so a row cannot contain U+0000.
    const auto kept = [](const char* name, const char16_t* text) {
        QTest::newRow(name) << QString::fromUtf16(text) << QString::fromUtf16(text);
    };
    // QPlainTextEdit::toPlainText turns U+00A0 into a plain space and U+2028 into a line break, so
    // this row and the next two would fail if boxText merely returned its result.
    kept("no-break space", u"a\u00A0b");
    kept("only no-break spaces", u"\u00A0\u00A0");
    kept("line separator", u"a\u2028b");
    kept("ideographic space", u"\u3000\u5168\u89D2");
    kept("tab", u"a\tb");
    kept("zero width space and byte order mark", u"a\u200B\uFEFFb");
    kept("object replacement character", u"a\uFFFCb");
    // The first character lies outside the basic plane and takes two UTF-16 units, D842 DFB7,
    // which must stay together.
    kept("supplementary kanji", u"\U00020BB7\u91CE\u5BB6");
    kept("line breaks, also at the end", u"a\nb\n");
    kept("only line breaks", u"\n\n");
    kept("empty", u"");
    // A paragraph separator breaks the paragraph, as a line break does.
    QTest::newRow("paragraph separator")
        << QString::fromUtf16(u"a\u2029b") << QStringLiteral("a\nb");
}

void TestPageText::keepsEveryCharacter()
{
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    // The text goes in by two routes, replacing the whole document and inserting at the caret, and
    // both must give the same result.
    QPlainTextEdit loaded;
    loaded.setPlainText(typed);
    QCOMPARE(boxText(loaded), taken);
    QPlainTextEdit pasted;
    pasted.insertPlainText(typed);
    QCOMPARE(boxText(pasted), taken);
}

void TestPageText::shiftEnterBreaksTheLine()
{
    QPlainTextEdit box;
    // Without this call Qt puts U+2028 inside the current paragraph on Shift+Enter. The keys below
    // would then leave two blocks instead of four.
    breakLinesWithShiftEnter(box);
    QTest::keyClicks(&box, QStringLiteral("ab"));
    QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    QTest::keyClicks(&box, QStringLiteral("c"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(boxText(box), QStringLiteral("ab\n\nc\n"));
    // Three breaks make four blocks: "ab", an empty one, "c" and the empty one after the last
    // Return.
    QCOMPARE(box.document()->blockCount(), 4);
}

void TestPageText::savedAsTheBoxHoldsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no-break space") << QString::fromUtf16(u"a\u00A0b") << QByteArray("a&#160;b");
    QTest::newRow("only no-break spaces is not empty")
        << QString::fromUtf16(u"\u00A0\u00A0") << QByteArray("&#160;&#160;");
    QTest::newRow("line separator") << QString::fromUtf16(u"a\u2028b") << QByteArray("a&#8232;b");
    // Characters the code page lacks are written as decimal references to the whole code point:
    // U+20BB7 is 134071, not two references for its surrogate halves.
    QTest::newRow("outside the code page")
        << QString::fromUtf16(u"\U00020BB7\u2665") << QByteArray("&#134071;&#9829;");
    // The "a" is spelled \x61 because a hex escape swallows following hex digits, so "\x40a" would
    // be read as one escape.
    QTest::newRow("ideographic space and a line break")
        << QString::fromUtf16(u"\u3000a\nb") << QByteArray("\x81\x40\x61\r\nb");
}

void TestPageText::savedAsTheBoxHoldsIt()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    EditorFixture f;
    QVERIFY(f.make());
    {
        auto editor = f.open(0);
        titleBox(*editor)->setText(QStringLiteral("T"));
        textBox(*editor)->insertPlainText(text);
        QVERIFY(editor->savePage());
        QCOMPARE(f.prompter.prompts, QStringList());
        QCOMPARE(fixture::readBytes(f.file("qph00000.htm")), expectedPageFile("T", 1, bytes));
    }
    // Opened again, the box shows what was typed and the page counts as unchanged.
    auto editor = f.open(1);
    QCOMPARE(boxText(*textBox(*editor)), text);
    QVERIFY(!editor->hasUnsavedChanges());
    // Saving the reopened page must give identical bytes, which shows that references such as
    // &#160; were read back as characters and not escaped a second time.
    QVERIFY(editor->savePage());
    QCOMPARE(fixture::readBytes(f.file("qph00000.htm")), expectedPageFile("T", 1, bytes));
}

void TestPageText::shiftEnterInTheEditorWritesALineBreak()
{
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    titleBox(*editor)->setText(QStringLiteral("T"));
    QTest::keyClicks(textBox(*editor), QStringLiteral("a"));
    // No set-up call is made on this box, so the editor itself must have arranged the key. A
    // U+2028 left in the text would be saved as &#8232; instead of \r\n.
    QTest::keyClick(textBox(*editor), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(textBox(*editor), QStringLiteral("b"));
    QVERIFY(editor->savePage());
    QCOMPARE(fixture::readBytes(f.file("qph00000.htm")), expectedPageFile("T", 1, "a\r\nb"));
}

namespace {

// The lines whose layouts keep their glyphs between layouts, by number.
QList<int> linesKeepingGlyphs(const QPlainTextEdit& box)
{
    QList<int> lines;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        if (block.layout()->cacheEnabled())
            lines << block.blockNumber();
    }
    return lines;
}

} // namespace

void TestPageText::onlyTheCaretLineKeepsItsGlyphs()
{
    PageTextBox box;
    box.setPlainText(QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(linesKeepingGlyphs(box), QList<int>{0});
    box.moveCursor(QTextCursor::Down);
    // Moving the caret has to switch the old line off as well as the new one on; otherwise the
    // list would be 0, 1.
    QCOMPARE(linesKeepingGlyphs(box), QList<int>{1});
    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(linesKeepingGlyphs(box), QList<int>{3});
    // Joined to the line above, the kept line goes; the caret's new line keeps its glyphs.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(linesKeepingGlyphs(box), QList<int>{2});
    box.setPlainText(QStringLiteral("new\ntext"));
    QCOMPARE(linesKeepingGlyphs(box), QList<int>{0});
}

QTEST_MAIN(TestPageText)
#include "test_page_text.moc"
