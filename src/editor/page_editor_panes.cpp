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
        return PreviewPane::Page{[page = draft()] { return pagePreviewHtml(page); },
                                 caretShare(*text_)};
    });
    row->addWidget(side);
    layout->addLayout(row);

    findBar_ = new FindBar(*text_, this);
    layout->addWidget(findBar_);

    new MarkupHighlighter(*text_);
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
    QStringList refused;
    for (const QString& file : files) {
        const Result<QString> placed = placePicture(folder, file);
        if (placed)
            insertFragment(imageFragment(*placed));
        else
            refused << placed.error();
    }
    // Said once the drop is over: a box inside it would hold up the program it came from.
    if (!refused.isEmpty()) {
        QTimer::singleShot(0, this, [this, refused] {
            for (const QString& reason : refused)
                warn(reason);
        });
    }
}

} // namespace pkp
