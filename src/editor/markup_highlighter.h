// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "unshaped_lines.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QPalette;
class QPlainTextEdit;

namespace pkp {

// Colours the page text's tags, attributes, character references and comments; the text
// itself is never touched. A tag or comment may run over several lines.
// Where the box's font draws them alike unshaped, the box draws its lines without shaping,
// and the colours of every other line turn shaping back on; so it lives as long as the box.
class MarkupHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Follows the box's palette when the desktop turns dark or light; set the box's font first.
    explicit MarkupHighlighter(QPlainTextEdit& box);

    // Picks colours that read on the palette's base, dark or light, and colours anew.
    void setPalette(const QPalette& palette);

    enum class Part { Tag, Attribute, Value, Reference, Comment };
    QColor colorOf(Part part) const;

protected:
    void highlightBlock(const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum State { Text = -1, InTag = 1, InComment = 2, InDoubleQuoted = 3, InSingleQuoted = 4 };
    struct Colours {
        QTextCharFormat text, tag, attribute, value, reference, comment;
    };

    int textAt(const QString& text, int i, State& state);
    int tagAt(const QString& text, int i, State& state);
    int commentAt(const QString& text, int i, State& state);
    int quotedAt(const QString& text, int i, State& state);

    QPlainTextEdit& box_;
    UnshapedLines unshaped_;
    QFont::StyleStrategy shaping_; // the box font's own strategy, for the lines that need shaping
    bool dark_ = false;
    Colours colours_;
    Colours shapedColours_;
    const Colours* line_ = &colours_; // the colours of the line being coloured
};

// WCAG's contrast ratio of two colours, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

} // namespace pkp
