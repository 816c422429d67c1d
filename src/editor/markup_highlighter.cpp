// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup_highlighter.h"

#include <QEvent>
#include <QPalette>
#include <QPlainTextEdit>

#include <cmath>

namespace pkp {

namespace {

// Decides whether a "<" opens a tag. In "a < b" or "3<4" it is followed by a blank or a digit and
// stays plain text.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'/' || c == u'!' || c == u'?';
}

// Ends tag names as well as attribute names. The slash is included so that in "br/" the name stops
// before it and tagAt() colours the slash by itself.
bool endsAttributeName(QChar c)
{
    return c.isSpace() || c == u'=' || c == u'>' || c == u'"' || c == u'\'' || c == u'/';
}

// Spelled out as ranges because QChar::isDigit() also accepts digits of other scripts, which a
// numeric reference cannot hold.
bool isAsciiDigit(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') ||
           (hex && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
}

// "&amp;", "&#38;", "&#x26;"; the closing ";" is optional, as browsers read it.
int referenceLength(const QString& text, int at)
{
    // Returns the length from the ampersand on, or 0 when no reference starts there. For "&#x26;"
    // at 0 the digits begin at 3 and end at 5, and the semicolon makes the length 6.
    const int n = int(text.size());
    int i = at + 1;
    if (i < n && text[i] == u'#') {
        ++i;
        const bool hex = i < n && (text[i] == u'x' || text[i] == u'X');
        if (hex)
            ++i;
        const int digits = i;
        while (i < n && isAsciiDigit(text[i], hex))
            ++i;
        // "&#" or "&#x" without a digit behind it is ordinary text.
        if (i == digits)
            return 0;
    } else {
        if (i >= n || text[i].unicode() >= 128 || !text[i].isLetter())
            return 0;
        while (i < n && text[i].unicode() < 128 && text[i].isLetterOrNumber())
            ++i;
    }
    if (i < n && text[i] == u';')
        ++i;
    return i - at;
}

// Turns an sRGB channel of 0 to 255 into linear light of 0 to 1, as the luminance sum needs it.
double channel(double value)
{
    value /= 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The three weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor& c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The box's own background, not the window's, decides which colours read on it.
bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightness() < 128;
}

QTextCharFormat colored(const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(color);
    return format;
}

} // namespace

// The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
// give 1, black and white 1.05 / 0.05 = 21; the added 0.05 also keeps the divisor above zero.
double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

MarkupHighlighter::MarkupHighlighter(QPlainTextEdit& box)
    : QSyntaxHighlighter(box.document()), box_(box), unshaped_(box.font()),
      shaping_(box.font().styleStrategy())
{
    // unshaped_ and shaping_ were taken from the box's font before this change. The box then does
    // without shaping where it can, and highlightBlock() gives the original strategy back to lines
    // that need it.
    if (unshaped_.fontAllows()) {
        QFont font = box.font();
        font.setStyleStrategy(QFont::StyleStrategy(shaping_ | QFont::PreferNoShaping));
        box.setFont(font);
    }
    setPalette(box.palette());
    box.installEventFilter(this);
}

void MarkupHighlighter::setPalette(const QPalette& palette)
{
    dark_ = isDark(palette);
    // Each colour keeps a contrast of at least 4.5 to 1 against its kind of background.
    colours_.tag = colored(dark_ ? QColor(0x6c, 0xb6, 0xff) : QColor(0x00, 0x33, 0xb3));
    colours_.attribute = colored(dark_ ? QColor(0xe0, 0xa8, 0xe8) : QColor(0x87, 0x10, 0x94));
    colours_.value = colored(dark_ ? QColor(0x8f, 0xd8, 0x8f) : QColor(0x06, 0x6b, 0x17));
    colours_.reference = colored(dark_ ? QColor(0xff, 0xb8, 0x6c) : QColor(0x9a, 0x4c, 0x00));
    // Colour only: another font (italic, bold) would cost each keystroke a font of its own.
    colours_.comment = colored(dark_ ? QColor(0xa8, 0xa8, 0xa8) : QColor(0x60, 0x60, 0x60));
    // Copied after the colours are set, so both sets look the same and differ only in the font
    // strategy. The text format is in the list too, since plain text on such a line needs shaping
    // as well.
    shapedColours_ = colours_;
    for (QTextCharFormat* format :
         {&shapedColours_.text, &shapedColours_.tag, &shapedColours_.attribute,
          &shapedColours_.value, &shapedColours_.reference, &shapedColours_.comment})
        format->setFontStyleStrategy(shaping_);
    rehighlight();
}

QColor MarkupHighlighter::colorOf(Part part) const
{
    switch (part) {
    case Part::Tag:
        return colours_.tag.foreground().color();
    case Part::Attribute:
        return colours_.attribute.foreground().color();
    case Part::Value:
        return colours_.value.foreground().color();
    case Part::Reference:
        return colours_.reference.foreground().color();
    case Part::Comment:
        return colours_.comment.foreground().color();
    }
    return {};
}

bool MarkupHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &box_ && event->type() == QEvent::PaletteChange) {
        // Recolouring goes through the whole document, so it happens only when the background
        // changes between light and dark. The event is passed on in either case.
        if (isDark(box_.palette()) != dark_)
            setPalette(box_.palette());
    }
    return QSyntaxHighlighter::eventFilter(watched, event);
}

void MarkupHighlighter::highlightBlock(const QString& text)
{
    // The state left by the line before, so a tag, comment or quoted value may run over several
    // lines. The first line gets -1, which falls back to Text.
    State state = State(previousBlockState());
    if (state != InTag && state != InComment && state != InDoubleQuoted && state != InSingleQuoted)
        state = Text;
    const int n = int(text.size());
    line_ = &colours_;
    if (unshaped_.fontAllows() && !unshaped_.lineAllows(text)) {
        line_ = &shapedColours_;
        // Covers the whole line first; the parts coloured afterwards overwrite their stretch, with
        // formats from the same shaped set.
        setFormat(0, n, line_->text);
    }
    // The loop has no step of its own: each helper has to return an index beyond the one it was
    // given, or the loop would not end. An empty line skips it and hands its state on.
    for (int i = 0; i < n;) {
        switch (state) {
        case Text:
            i = textAt(text, i, state);
            break;
        case InTag:
            i = tagAt(text, i, state);
            break;
        case InComment:
            i = commentAt(text, i, state);
            break;
        case InDoubleQuoted:
        case InSingleQuoted:
            i = quotedAt(text, i, state);
            break;
        }
    }
    setCurrentBlockState(state);
}

int MarkupHighlighter::textAt(const QString& text, int i, State& state)
{
    const int n = int(text.size());
    while (i < n && text[i] != u'<' && text[i] != u'&')
        ++i;
    if (i == n)
        return n;
    if (text[i] == u'&') {
        const int length = referenceLength(text, i);
        if (length == 0)
            return i + 1;
        setFormat(i, length, line_->reference);
        return i + length;
    }
    // Tested before isNameStart(), which accepts "!" and would take the comment for a tag.
    if (QStringView(text).mid(i, 4) == u"<!--") {
        setFormat(i, 4, line_->comment);
        state = InComment;
        return i + 4;
    }
    if (i + 1 >= n || !isNameStart(text[i + 1]))
        return i + 1;
    int end = i + 1;
    while (end < n && !endsAttributeName(text[end]))
        ++end;
    if (end == i + 1) // "</": the name follows the slash
        for (++end; end < n && !endsAttributeName(text[end]);)
            ++end;
    // In "</b>" the slash stops the first loop at 1, the second runs from 2 to the ">" at 3, and
    // three characters are coloured. The ">" itself is left to tagAt(), which closes the tag.
    setFormat(i, end - i, line_->tag);
    state = InTag;
    return end;
}

int MarkupHighlighter::tagAt(const QString& text, int i, State& state)
{
    // Blanks inside a tag take the tag's colour, so a tag makes few stretches to lay out.
    const int n = int(text.size());
    const int blanks = i;
    while (i < n && text[i].isSpace())
        ++i;
    if (i > blanks)
        setFormat(blanks, i - blanks, line_->tag);
    if (i == n)
        return n;
    const QChar c = text[i];
    if (c == u'>' || c == u'/') {
        setFormat(i, 1, line_->tag);
        if (c == u'>')
            state = Text;
        return i + 1;
    }
    // Only the opening quote is coloured here; quotedAt() takes over behind it, on the next line
    // if need be.
    if (c == u'"' || c == u'\'') {
        setFormat(i, 1, line_->value);
        state = c == u'"' ? InDoubleQuoted : InSingleQuoted;
        return i + 1;
    }
    if (c == u'=') {
        setFormat(i, 1, line_->attribute);
        int start = i + 1;
        while (start < n && text[start].isSpace())
            ++start;
        int end = start;
        // A slash does not end an unquoted value, so "=a/b.gif>" keeps "a/b.gif" in one piece. If
        // a quote follows the "=", the stretch is empty and the next call handles the quote.
        while (end < n && !text[end].isSpace() && text[end] != u'>' && text[end] != u'"' &&
               text[end] != u'\'')
            ++end;
        setFormat(start, end - start, line_->value);
        return std::max(end, i + 1);
    }
    int end = i;
    while (end < n && !endsAttributeName(text[end]))
        ++end;
    setFormat(i, end - i, line_->attribute);
    return end;
}

int MarkupHighlighter::commentAt(const QString& text, int i, State& state)
{
    // Without an end mark the rest of the line is comment and the state stays InComment for the
    // next line; otherwise the three characters of the mark are included.
    const int close = int(text.indexOf(QLatin1String("-->"), i));
    const int end = close < 0 ? int(text.size()) : close + 3;
    setFormat(i, end - i, line_->comment);
    if (close >= 0)
        state = Text;
    return end;
}

int MarkupHighlighter::quotedAt(const QString& text, int i, State& state)
{
    const QChar quote = state == InDoubleQuoted ? u'"' : u'\'';
    const int close = int(text.indexOf(quote, i));
    const int end = close < 0 ? int(text.size()) : close + 1;
    setFormat(i, end - i, line_->value);
    // Back to the tag, not to the text: a ">" inside the quotes was part of the value and did not
    // close the tag.
    if (close >= 0)
        state = InTag;
    return end;
}

} // namespace pkp
