// SPDX-License-Identifier: GPL-3.0-or-later
// What stands beside the page text: the preview pane, the find bar, the colours of the
// markup, and pictures dropped on the text.
#include "page_editor.h"

#include "editor_messages.h"
#include "find_bar.h"
#include "markup_fragments.h"
#include "markup_highlighter.h"
#include "page_preview.h"
#include "page_session.h"
#include "page_text.h"
#include "page_text_box.h"
#include "picture_import.h"
#include "picture_settings.h"
#include "picture_work.h"
#include "preview_pane.h"
#include "prompter.h"
#include "settings_store.h"
#include "text.h"
#include "ui_metrics.h"
#include "widget_kit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace pkp {

namespace {

double caretShare(const QPlainTextEdit& box)
{
    const int last = box.document()->blockCount() - 1;
    return last > 0 ? double(box.textCursor().blockNumber()) / last : 0.0;
}

} // namespace

void PageEditor::buildPanes(QVBoxLayout* layout, QWidget* client)
{
    // The preview stands right of the form's client area, from the title frame's top to the
    // text frame's bottom, so the form itself keeps its places.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(client);
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("previewSide"));
    side->setFixedSize(twipsSize(7440, 7215));
    preview_ = new PreviewPane(context_.prompter, context_.launcher, side);
    preview_->setGeometry(twipsRect(0, 120, 7200, 6855));
    preview_->setFolder(context_.session.folder());
    preview_->setPageSource([this] {
        return PreviewPane::Page{pagePreviewHtml(draft()), caretShare(*text_)};
    });
    row->addWidget(side);
    layout->addLayout(row);

    findBar_ = new FindBar(*text_, this);
    layout->addWidget(findBar_);

    new MarkupHighlighter(*text_);
    pictureWork_ = new PictureWork(this);
    text_->setPictureHandler([this](const QStringList& files) { insertPictures(files); });
    connect(text_, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { preview_->followCaret(caretShare(*text_)); });
}

void PageEditor::addPreviewToggle(QMenu* view)
{
    previewShown_ = addNamedAction(view, "mnu_View_Preview", msg::kMenuPreview);
    previewShown_->setCheckable(true);
    const bool shown = !context_.settings ||
                       context_.settings->value(text(msg::kSettingsSection), text(msg::kPreviewKey),
                                                QStringLiteral("1")) != QLatin1String("0");
    previewShown_->setChecked(shown);
    showPreview(shown);
    connect(previewShown_, &QAction::toggled, this, [this](bool on) {
        showPreview(on);
        if (context_.settings)
            context_.settings->setValue(text(msg::kSettingsSection), text(msg::kPreviewKey),
                                        on ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void PageEditor::showPreview(bool shown)
{
    preview_->parentWidget()->setVisible(shown);
    if (shown)
        preview_->schedule();
}

void PageEditor::insertPictures(const QStringList& files)
{
    const QString folder = context_.session.folder();
    const PictureCopying copying = pictureCopying();
    // Each goes where it was dropped, in the order dropped, as its copy is done; the text
    // may be typed in meanwhile.
    auto place = std::make_shared<QTextCursor>(text_->textCursor());
    // Typing at the drop point meanwhile goes after the pictures, as if they were in already.
    place->setKeepPositionOnInsert(true);
    for (const QString& file : files) {
        pictureWork_->copy(folder, file, copying, [this, place](const Result<QString>& placed) {
            if (!placed) {
                warn(placed.error());
                return;
            }
            // Through a cursor of its own: one that keeps its place inserts oddly itself.
            QTextCursor insert(text_->document());
            insert.setPosition(place->position());
            insert.insertText(imageFragment(*placed) + QLatin1Char('\n'));
            place->setPosition(insert.position());
        });
    }
}

PictureCopying PageEditor::pictureCopying()
{
    return pictureCopyingOf(context_.session.database());
}

void PageEditor::rememberPictureCopying(const PictureCopying& copying)
{
    if (const Result<void> stored = storePictureCopying(context_.session.database(), copying);
        !stored)
        warn(text(msg::kPictureSettingsNotSaved) + QStringLiteral(" (") + stored.error() +
             QLatin1Char(')'));
}

} // namespace pkp
