// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_text.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace pkp {

namespace {

// Reads a text box out with plain newlines and turns the line separator key into a real block
// break, which boxText() then returns as "\n". The box owns the filter as its child.
class LineBreakFilter : public QObject {
public:
    explicit LineBreakFilter(QPlainTextEdit& box) : QObject(&box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &box_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::InsertLineSeparator) &&
            !box_.isReadOnly()) {
            // The cursor is a copy, yet it edits the box's document; a selection is replaced.
            // Returning true afterwards keeps the box from adding its own separator.
            box_.textCursor().insertBlock();
            box_.ensureCursorVisible();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPlainTextEdit& box_;
};

} // namespace

QString boxText(const QPlainTextEdit& box)
{
    QString text = box.document()->toRawText();
    // Blocks are parted by U+2029; the box never holds that character otherwise.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void breakLinesWithShiftEnter(QPlainTextEdit& box)
{
    box.installEventFilter(new LineBreakFilter(box));
}

} // namespace pkp
