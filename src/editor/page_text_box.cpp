// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_text_box.h"

#include "incoming_text.h"
#include "picture_import.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>

namespace pkp {

namespace {

QStringList localPictures(const QMimeData& source)
{
    QStringList pictures;
    for (const QUrl& url : source.urls()) {
        if (url.isLocalFile() && isPictureFileName(url.fileName()))
            pictures << url.toLocalFile();
    }
    return pictures;
}

} // namespace

PageTextBox::PageTextBox(QWidget* parent) : QPlainTextEdit(parent), shapedLine_(document())
{
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &PageTextBox::keepCaretLineShaped);
    keepCaretLineShaped();
}

// Each keystroke lays out the caret's line and then measures the caret in it; keeping that
// one line's glyphs spares a second shaping of the whole line. Other lines let theirs go.
void PageTextBox::keepCaretLineShaped()
{
    const QTextBlock caretLine = textCursor().block();
    if (shapedLine_.block() != caretLine) {
        shapedLine_.block().layout()->setCacheEnabled(false);
        shapedLine_.setPosition(caretLine.position());
    }
    caretLine.layout()->setCacheEnabled(true); // also a new line in the same place
}

bool PageTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    // Files: only pictures are taken, and never as their addresses.
    if (source->hasUrls())
        return !localPictures(*source).isEmpty();
    return QPlainTextEdit::canInsertFromMimeData(source);
}

void PageTextBox::insertFromMimeData(const QMimeData* source)
{
    if (source->hasUrls()) {
        const QStringList pictures = localPictures(*source);
        if (!pictures.isEmpty() && pictureHandler_)
            pictureHandler_(pictures);
        return;
    }
    if (source->hasText())
        insertPlainText(incomingText(source->text()));
}

} // namespace pkp
