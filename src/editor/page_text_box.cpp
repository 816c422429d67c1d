// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_text_box.h"

#include "incoming_text.h"
#include "picture_import.h"

#include <QMimeData>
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

PageTextBox::PageTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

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
