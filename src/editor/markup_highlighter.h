// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QPalette;
class QPlainTextEdit;

namespace pkp {

// Colours the page text's tags, attributes, character references and comments; the text
// itself is never touched. A tag or comment may run over several lines.
class MarkupHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Follows the box's palette when the desktop turns dark or light.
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

    int textAt(const QString& text, int i, State& state);
    int tagAt(const QString& text, int i, State& state);
    int commentAt(const QString& text, int i, State& state);
    int quotedAt(const QString& text, int i, State& state);

    QPlainTextEdit& box_;
    bool dark_ = false;
    QTextCharFormat tag_;
    QTextCharFormat attribute_;
    QTextCharFormat value_;
    QTextCharFormat reference_;
    QTextCharFormat comment_;
};

// WCAG's contrast ratio of two colours, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

} // namespace pkp
