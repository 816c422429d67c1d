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
#include "window_fit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace pkp {

// The form's client area and the preview beside it. At the form's own size both keep their
// places; a wider or narrower window shares the change between them in their own proportion.
class PaneRow : public QWidget {
public:
    PaneRow(QWidget* client, QWidget* side, QWidget* parent)
        : QWidget(parent), client_(client), side_(side)
    {
        setObjectName(QStringLiteral("panes"));
        client->setParent(this);
        side->setParent(this);
        client->setMinimumSize(twipsSize(4200, 3000));
        side->setMinimumSize(twipsSize(2400, 3000));
        resize(sizeHint());
        place(size());
    }

    void setSideShown(bool shown)
    {
        side_->setVisible(shown);
        updateGeometry();
        place(size());
    }
    bool sideShown() const { return !side_->isHidden(); }
    int sideWidth() const { return sideShown() ? side_->width() : kSide.width(); }

    QSize sizeHint() const override
    {
        return {kClient.width() + (sideShown() ? kSide.width() : 0), kClient.height()};
    }
    QSize minimumSizeHint() const override
    {
        const QSize client = client_->minimumSize();
        return {client.width() + (sideShown() ? side_->minimumWidth() : 0), client.height()};
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(size()); }

private:
    void place(QSize room)
    {
        if (!sideShown()) {
            client_->setGeometry(0, 0, room.width(), room.height());
            return;
        }
        const int form = kClient.width() + kSide.width();
        int width = kClient.width() + (room.width() - form) * kClient.width() / form;
        width = std::clamp(width, client_->minimumWidth(),
                           std::max(client_->minimumWidth(), room.width() - side_->minimumWidth()));
        client_->setGeometry(0, 0, width, room.height());
        side_->setGeometry(width, 0, room.width() - width, room.height());
    }

    const QSize kClient = twipsSize(10695, 7215);
    const QSize kSide = twipsSize(7440, 7215);
    QWidget* client_;
    QWidget* side_;
};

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
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("previewSide"));
    side->resize(twipsSize(7440, 7215));
    preview_ = new PreviewPane(context_.prompter, context_.launcher, side);
    keepAnchored(preview_, twipsRect(0, 120, 7200, 6855), side->size(),
                 Qt::Horizontal | Qt::Vertical);
    preview_->setFolder(context_.session.folder());
    preview_->setPageSource([this] {
        return PreviewPane::Page{[page = draft()] { return pagePreviewHtml(page); },
                                 caretShare(*text_)};
    });
    panes_ = new PaneRow(client, side, this);
    layout->addWidget(panes_, 1);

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
    // A window of its own size gives the pane's room back, or makes room for it where it can.
    const int change = panes_->sideShown() == shown ? 0 : panes_->sideWidth();
    panes_->setSideShown(shown);
    if (change != 0 && isVisible() && !isMaximized() && !isFullScreen()) {
        const int wanted = shown ? width() + change : width() - change;
        resize(std::min(wanted, roomOnScreen(this).width()), height());
    }
    if (shown)
        preview_->schedule();
}

void PageEditor::restoreWindowSize()
{
    if (!context_.settings)
        return;
    const QString section = text(msg::kSettingsSection);
    const QStringList size =
        context_.settings->value(section, text(msg::kWindowSizeKey), {}).split(QLatin1Char('x'));
    bool wide = false;
    bool high = false;
    if (size.size() == 2) {
        const QSize stored(size[0].toInt(&wide), size[1].toInt(&high));
        if (wide && high && stored.width() > 0 && stored.height() > 0)
            resize(stored.expandedTo(minimumSizeHint()));
    }
    if (context_.settings->value(section, text(msg::kMaximizedKey), {}) == QLatin1String("1"))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void PageEditor::rememberWindowSize()
{
    if (!context_.settings || !isVisible())
        return;
    SettingsStore::Values values{
        {text(msg::kMaximizedKey), isMaximized() ? QStringLiteral("1") : QStringLiteral("0")}};
    // Only a size the user made: one the screen forced on the window is not a choice.
    if (!isMaximized() && !isFullScreen() && size() != openedSize_)
        values.append(
            {text(msg::kWindowSizeKey), QStringLiteral("%1x%2").arg(width()).arg(height())});
    context_.settings->setValues(text(msg::kSettingsSection), values);
}

void PageEditor::showEvent(QShowEvent* event)
{
    if (!event->spontaneous() && openedSize_.isEmpty())
        openedSize_ = isMaximized() ? QSize(0, 0) : size();
    QDialog::showEvent(event);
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
