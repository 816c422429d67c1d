// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup_highlighter.h"
#include "ui_metrics.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace pkp;
using Part = MarkupHighlighter::Part;

Q_DECLARE_METATYPE(MarkupHighlighter::Part)

namespace {

// The colour the highlighter gave the character at `position` of line `line`; invalid
// when it gave none.
QColor colourAt(QPlainTextEdit& box, int line, int position)
{
    // Read from the block's layout, not from the document's character formats, because the
    // highlighter's colours sit in the layout as extra ranges. The block number counts from 0 and
    // matches the line index as long as each text line is one block.
    const QTextBlock block = box.document()->findBlockByNumber(line);
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // A range is half open: start 3 and length 5 cover positions 3 to 7. The first range that
        // covers the position decides.
        if (position >= range.start && position < range.start + range.length)
            return range.format.foreground().color();
    }
    // A default QColor is invalid and differs from every real colour, black included, so plain
    // text can be told from text coloured black.
    return {};
}

QPalette paletteWithBase(const QColor& base, const QColor& text)
{
    QPalette palette;
    // Set without a colour group, the role changes for active, inactive and disabled alike, so the
    // result does not depend on whether the box has focus.
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    return palette;
}

QImage drawn(const QTextLayout& layout)
{
    // Only what falls inside 900 by 60 pixels is compared, so a sample line has to fit in it to be
    // checked to its end.
    QImage image(900, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The pen colours the characters that no format range covers; the other characters take their
    // range's foreground.
    painter.setPen(Qt::black);
    layout.draw(&painter, QPointF(0, 0));
    return image;
}

// The box's first line laid out again with `font`, shaping every character, in the colours
// the highlighter gave it.
QImage drawnShaped(QPlainTextEdit& box, const QFont& font)
{
    const QTextBlock block = box.document()->firstBlock();
    const QTextLine boxLine = block.layout()->lineAt(0);
    QList<QTextLayout::FormatRange> colours = block.layout()->formats();
    // A style strategy left in a range would override the one in `font`, and the reference picture
    // would then not be fully shaped.
    for (QTextLayout::FormatRange& range : colours)
        range.format.clearProperty(QTextFormat::FontStyleStrategy);
    // The viewport is passed as the paint device so that font sizes resolve at the same resolution
    // as in the box.
    QTextLayout shaped(block.text(), font, box.viewport());
    shaped.setFormats(colours);
    // Tab stops, wrapping and text direction come from the option; one of the samples holds a tab.
    shaped.setTextOption(block.layout()->textOption());
    shaped.beginLayout();
    QTextLine line = shaped.createLine();
    // Width and position are copied from the box's line, so that margin and alignment cannot shift
    // the picture and fail an exact pixel comparison.
    line.setLineWidth(boxLine.width());
    line.setPosition(boxLine.position());
    shaped.endLayout();
    return drawn(shaped);
}

} // namespace

// Each test fills a plain text box that has a MarkupHighlighter and then looks at the result: the
// colour at one character, the contrast of the colours against the background, or the drawn
// pixels. The `_data` slots supply the rows, and Qt Test runs the slot of the same name once for
// each row.
class TestMarkupHighlighter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colours_data();
    void colours();
    void legibleOnLightAndDark_data();
    void legibleOnLightAndDark();
    void drawsEveryLineAsShaped_data();
    void drawsEveryLineAsShaped();
};

void TestMarkupHighlighter::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("part"); // -1: plain text
    // Positions count from 0 in this string: the tag takes 0 to 15, "Top" 16 to 18, the end tag 19
    // to 22, `&amp;` 24 to 28, `&#38;` 30 to 34, `&#x26` 35 to 39, and `&D` 42 and 43.
    const QString link = QStringLiteral("<a href=\"x.htm\">Top</a> &amp; &#38;&#x26 R&D");
    QTest::newRow("tag open") << link << 0 << 0 << int(Part::Tag);
    QTest::newRow("tag name") << link << 0 << 1 << int(Part::Tag);
    QTest::newRow("attribute") << link << 0 << 3 << int(Part::Attribute);
    QTest::newRow("equals sign") << link << 0 << 7 << int(Part::Attribute);
    QTest::newRow("blank inside a tag") << link << 0 << 2 << int(Part::Tag);
    QTest::newRow("quoted value") << link << 0 << 10 << int(Part::Value);
    QTest::newRow("tag close") << link << 0 << 15 << int(Part::Tag);
    QTest::newRow("text between") << link << 0 << 16 << -1;
    QTest::newRow("end tag") << link << 0 << 21 << int(Part::Tag);
    // Position 28 is the semicolon, which belongs to the reference.
    QTest::newRow("named reference") << link << 0 << 28 << int(Part::Reference);
    QTest::newRow("number reference") << link << 0 << 32 << int(Part::Reference);
    QTest::newRow("hex reference without ;") << link << 0 << 38 << int(Part::Reference);
    QTest::newRow("a name after & without ;") << link << 0 << 43 << int(Part::Reference);
    QTest::newRow("comment") << QStringLiteral("a<!-- x -->b") << 0 << 5 << int(Part::Comment);
    QTest::newRow("after a comment") << QStringLiteral("a<!-- x -->b") << 0 << 11 << -1;
    const QString longComment = QStringLiteral("<!-- one\n<b>two</b>\n-->three");
    QTest::newRow("comment's second line") << longComment << 1 << 1 << int(Part::Comment);
    QTest::newRow("after a long comment") << longComment << 2 << 4 << -1;
    const QString longTag = QStringLiteral("<img\n  src=a.gif alt='one\ntwo'>x");
    QTest::newRow("attribute on the next line") << longTag << 1 << 2 << int(Part::Attribute);
    QTest::newRow("unquoted value") << longTag << 1 << 7 << int(Part::Value);
    QTest::newRow("quote over a line break") << longTag << 2 << 1 << int(Part::Value);
    QTest::newRow("text after the long tag") << longTag << 2 << 5 << -1;
    QTest::newRow("a lone less-than") << QStringLiteral("1 < 2 & 3") << 0 << 2 << -1;
    QTest::newRow("a lone ampersand") << QStringLiteral("1 < 2 & 3") << 0 << 6 << -1;
    QTest::newRow("Japanese after &") << QStringLiteral("&日本") << 0 << 0 << -1;
}

void TestMarkupHighlighter::colours()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, position);
    QFETCH(int, part);
    QPlainTextEdit box;
    auto* highlighter = new MarkupHighlighter(box);
    // The colours are read below without running the event loop, so the highlighter has to have
    // done its work by the time this call returns.
    box.setPlainText(text);
    QCOMPARE(box.toPlainText(), text); // colours only: the text is untouched
    const QColor expected = part < 0 ? QColor() : highlighter->colorOf(Part(part));
    QCOMPARE(colourAt(box, line, position), expected);
}

void TestMarkupHighlighter::legibleOnLightAndDark_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("light grey") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black);
    QTest::newRow("dark grey") << QColor(0x2a, 0x2a, 0x2a) << QColor(0xee, 0xee, 0xee);
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
}

void TestMarkupHighlighter::legibleOnLightAndDark()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    QPlainTextEdit box;
    auto* highlighter = new MarkupHighlighter(box);
    box.setPlainText(QStringLiteral("<b class=\"x\">&amp;</b><!-- c -->"));
    // The box turns to the palette as it does when the desktop changes; colouring follows.
    box.setPalette(paletteWithBase(base, text));
    for (Part part : {Part::Tag, Part::Attribute, Part::Value, Part::Reference, Part::Comment}) {
        const QColor colour = highlighter->colorOf(part);
        // 4.5 to 1 is the least contrast that WCAG level AA accepts for text of normal size. On
        // failure the message names the colour.
        QVERIFY2(contrastRatio(colour, base) >= 4.5, qPrintable(colour.name()));
    }
    // Checks the text already in the box as well as colorOf: the opening `<` must have been
    // recoloured after the palette changed.
    QCOMPARE(colourAt(box, 0, 0), highlighter->colorOf(Part::Tag));
}

void TestMarkupHighlighter::drawsEveryLineAsShaped_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unshaped"); // whether the box draws plain lines unshaped
    const QString mincho = QString::fromUtf8(kMincho);
    // The samples are UTF-16 literals, so combining marks can be written as escapes and stay
    // visible in the source.
    const auto row = [](const char* name, const QString& family, const char16_t* text,
                        bool unshaped) {
        QTest::newRow(name) << family << QString::fromUtf16(text) << unshaped;
    };
    row("markup", mincho,
        u"<b>今日は</b>京都の<a href=\"qph00001.htm\">嵐山</a>を歩きました &amp; "
        u"<font COLOR=\"#FF0000\">紅葉</font><!-- メモ -->",
        true);
    row("latin and kerning pairs", mincho, u"AVAWAY To Ta office fi ffl Straße naïve", true);
    row("symbols and half-width kana", mincho, u"「ﾌﾟﾚﾋﾞｭｰ」※①→★♪…—“”㈱㌔\t〜", true);
    // Lines that need shaping keep it.
    row("kana with combining voiced marks", mincho, u"<b>か\u3099き\u3099</b>", true);
    row("latin with a combining accent", mincho, u"cafe\u0301 <i>", true);
    row("arabic", mincho, u"<p>مرحبا بالعالم</p>", true);
    row("kanji with a variation selector", mincho, u"葛\U000E0100城 <br>", true);
    // A font that kerns its letters is shaped everywhere.
    row("a kerning font", QStringLiteral("DejaVu Sans"), u"<b>AVAWAY To</b> office", false);
}

void TestMarkupHighlighter::drawsEveryLineAsShaped()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(bool, unshaped);
    // Comes before the font is first used, so that the family resolves the same way for the box
    // and for the reference.
    installFontSubstitutions();
    QFont font(family);
    font.setPointSizeF(11.25);
    QPlainTextEdit box;
    // Without wrapping the sample stays on one layout line, the only one drawnShaped rebuilds.
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.setFont(font);
    new MarkupHighlighter(box);
    box.setPlainText(text);
    // Guards the picture comparison: if the box were shaping everything, both pictures would match
    // without testing the unshaped drawing. `font` is a separate copy, so it keeps its own
    // strategy for the reference.
    QCOMPARE(bool(box.font().styleStrategy() & QFont::PreferNoShaping), unshaped);
    const QTextBlock line = box.document()->firstBlock();
    box.document()->documentLayout()->blockBoundingRect(line); // lays the line out
    QCOMPARE(drawn(*line.layout()), drawnShaped(box, font));
}

QTEST_MAIN(TestMarkupHighlighter)
#include "test_markup_highlighter.moc"
