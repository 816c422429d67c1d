// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_pane.h"

#include "browser.h"
#include "editor_messages.h"
#include "preview_render.h"
#include "prompter.h"
#include "text.h"
#include "text_file.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace pkp {

namespace {

// Shows a laid-out document, scrolls and paints it, and handles selection, copying and links.
// schedule() restarts a timer whose end calls renderNow(); this takes the page from source_ and
// hands it through request() to the renderer, whose callback shown() swaps the new document in and
// restores the view. followLink() uses the same path for another page of the site, with ownPage
// false, which turns off following the caret. The wait is at least this constant and grows with
// the last render: a page that took 900 ms waits 900, one that took 40 waits 300.
constexpr int kFollowDelayMs = 300;

// The stretch of the pane that shows the page text: its preformatted lines.
std::pair<qreal, qreal> textSpan(QTextDocument& document)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    qreal top = -1;
    qreal bottom = -1;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().nonBreakableLines())
            continue;
        const QRectF place = layout->blockBoundingRect(block);
        // The first preformatted block sets the top and each later one moves the bottom, so blocks
        // between them count as part of the span.
        if (top < 0)
            top = place.top();
        bottom = place.bottom();
    }
    // Without a preformatted block both stay -1 and become 0, so scrollNear() aims at the top of
    // the page.
    return {std::max<qreal>(top, 0), std::max<qreal>(bottom, 0)};
}

// The page's own colours, whatever the desktop's palette says.
QPalette pagePalette(const PageColors& colors)
{
    QPalette palette;
    const QColor text(colors.text);
    const QColor background(colors.background);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Link, QColor(colors.link));
    return palette;
}

} // namespace

PreviewPane::PreviewPane(Prompter& prompter, BrowserLauncher& launcher, QWidget* parent)
    : QAbstractScrollArea(parent), prompter_(prompter), launcher_(launcher),
      shown_(std::make_unique<PreviewDocument>(QString()))
{
    installPreviewAccessibility();
    setObjectName(QStringLiteral("txt_Preview"));
    setAccessibleName(text(msg::kPreviewName));
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held, too, for the pointer to change over links.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    render_ = std::make_unique<PreviewRender>([this](PreviewRender::Done done) {
        shown(std::move(done.document), std::move(done.colors), done.ownPage, done.tookMs);
    });
    delay_.setSingleShot(true);
    delay_.setInterval(kFollowDelayMs);
    connect(&delay_, &QTimer::timeout, this, &PreviewPane::renderNow);
}

PreviewPane::~PreviewPane() = default;

void PreviewPane::schedule()
{
    // A hidden pane schedules nothing; showEvent() calls here again once it appears.
    if (isVisible())
        delay_.start();
}

void PreviewPane::renderNow()
{
    // A direct call also stands for the pending one, which would make the same page twice.
    delay_.stop();
    if (!source_)
        return;
    Page page = source_();
    caretAt_ = page.caretAt;
    request(std::move(page.html), true);
}

bool PreviewPane::isRendering() const
{
    return render_->busy();
}

void PreviewPane::request(std::function<QString()> html, bool ownPage)
{
    // Kept so that resizeEvent() can tell a new width from the one this page is laid out for.
    laidOutWidth_ = viewport()->width();
    render_->start({std::move(html), folder_, font(), qreal(laidOutWidth_), ownPage});
}

void PreviewPane::shown(std::unique_ptr<PreviewDocument> document, PageColors colors, bool ownPage,
                        qint64 tookMs)
{
    // Read before updateScrollBars(), whose new range may cut the value down.
    const int left = horizontalScrollBar()->value();
    std::unique_ptr<PreviewDocument> old = std::exchange(shown_, std::move(document));
    // A selection points into the page it was made in.
    selectionStart_ = selectionEnd_ = 0;
    selecting_ = false;
    colors_ = std::move(colors);
    showsOwnPage_ = ownPage;
    if (ownPage)
        std::tie(textTop_, textBottom_) = textSpan(*shown_);
    updateScrollBars();
    if (ownPage) {
        horizontalScrollBar()->setValue(left);
        scrollNear(caretAt_);
    } else {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    viewport()->update();
    // A page that is slow to make is made less often, so it never falls ever further behind.
    delay_.setInterval(std::max<int>(kFollowDelayMs, int(tookMs)));
    // Deleted later from the event loop, as code further up the call stack might still be using
    // the old document.
    old.release()->deleteLater();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DocumentContentChanged);
        QAccessible::updateAccessibility(&changed);
    }
    Q_EMIT pageShown();
}

QTextDocument* PreviewPane::document() const
{
    return shown_.get();
}

QString PreviewPane::toPlainText() const
{
    return shown_->toPlainText();
}

void PreviewPane::updateScrollBars()
{
    const QSizeF size = shown_->documentLayout()->documentSize();
    const QSize view = viewport()->size();
    verticalScrollBar()->setPageStep(view.height());
    // The range is what sticks out of the viewport: 1000.2 pixels of page in a view of 400 round
    // up to 1001 and give 0 to 601. A page that fits gives 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(size.height())) - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(size.width())) - view.width()));
}

void PreviewPane::scrollNear(double share)
{
    // Puts the caret's line in the middle of the view: with text from 100 to 900, a share of 0.5
    // and a view of 400, the line is at 500 and the scroll value 300. Near the ends the scroll bar
    // itself clamps the value to its range.
    const qreal line = textTop_ + std::clamp(share, 0.0, 1.0) * (textBottom_ - textTop_);
    verticalScrollBar()->setValue(int(line - viewport()->height() / 2));
}

void PreviewPane::followCaret(double share)
{
    // Stored even when nothing scrolls now: shown() uses it when a page under way arrives, so the
    // caret may move on during the render.
    caretAt_ = share;
    if (showsOwnPage_ && isVisible())
        scrollNear(share);
}

void PreviewPane::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    schedule();
}

void PreviewPane::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // Only a new width changes the line breaks. A linked page is left as it was laid out, since
    // schedule() would replace it with the user's own.
    if (showsOwnPage_ && viewport()->width() != laidOutWidth_)
        schedule();
}

void PreviewPane::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(colors_.background));
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // From here on the painter works in document coordinates, so the clip below is the exposed
    // area moved by the same offset the other way.
    painter.translate(-offset);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(event->rect().translated(offset));
    context.palette = pagePalette(colors_);
    if (selectionStart_ != selectionEnd_) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = selectionCursor();
        selection.format.setBackground(palette().brush(QPalette::Highlight));
        selection.format.setForeground(palette().brush(QPalette::HighlightedText));
        context.selections.append(selection);
    }
    shown_->documentLayout()->draw(&painter, context);
}

int PreviewPane::positionAt(const QPoint& viewportPoint) const
{
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int at = shown_->documentLayout()->hitTest(QPointF(viewportPoint + offset), Qt::FuzzyHit);
    // hitTest() answers -1 where it finds no position, which no cursor could take.
    return at < 0 ? 0 : at;
}

void PreviewPane::select(int start, int end)
{
    // Spares a repaint for mouse moves that stay at the same character position.
    if (start == selectionStart_ && end == selectionEnd_)
        return;
    selectionStart_ = start;
    selectionEnd_ = end;
    viewport()->update();
}

QTextCursor PreviewPane::selectionCursor() const
{
    QTextCursor cursor(shown_.get());
    cursor.setPosition(selectionStart_);
    cursor.setPosition(selectionEnd_, QTextCursor::KeepAnchor);
    return cursor;
}

QString PreviewPane::selectedText() const
{
    const QTextCursor cursor = selectionCursor();
    // The document's own paragraph and line separators become the usual line breaks.
    QString selected = cursor.selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    selected.replace(QChar::Nbsp, u' ');
    return selected;
}

bool PreviewPane::event(QEvent* event)
{
    // Copy and select-all belong to the pane while it has the focus, not to the editor's menu.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == QKeySequence::Copy || key == QKeySequence::SelectAll) {
            // Accepting the override makes Qt deliver the keys as an ordinary press, which
            // keyPressEvent() then handles.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void PreviewPane::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        if (selectionStart_ != selectionEnd_)
            QGuiApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        QTextCursor end(shown_.get());
        end.movePosition(QTextCursor::End);
        select(0, end.position());
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

QString PreviewPane::anchorAt(const QPoint& viewportPoint) const
{
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return shown_->documentLayout()->anchorAt(QPointF(viewportPoint + offset));
}

void PreviewPane::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The button is checked as well, since its release may have gone elsewhere and left selecting_
    // set.
    if (selecting_ && (event->buttons() & Qt::LeftButton))
        select(selectionStart_, positionAt(at));
    const bool onLink = !anchorAt(at).isEmpty();
    viewport()->setCursor(onLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PreviewPane::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool left = event->button() == Qt::LeftButton;
    pressedAnchor_ = left ? anchorAt(at) : QString();
    if (left) {
        selecting_ = true;
        // An empty selection at the press clears the former one and fixes the start for the drag.
        const int position = positionAt(at);
        select(position, position);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void PreviewPane::mouseReleaseEvent(QMouseEvent* event)
{
    // Emptied with each release, so a link counts for one press only.
    const QString pressed = std::exchange(pressedAnchor_, QString());
    const bool left = event->button() == Qt::LeftButton;
    if (left)
        selecting_ = false;
    // A press dragged into a selection is no click on the link it began on.
    if (left && !pressed.isEmpty() && selectionStart_ == selectionEnd_ &&
        anchorAt(event->position().toPoint()) == pressed)
        followLink(QUrl(pressed));
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// Gives a box one pixel wide and as tall as the line, at the character's cursor position, or a
// null one if no laid-out line holds it.
QRect PreviewPane::placeOf(int position) const
{
    const QTextBlock block = shown_->findBlock(position);
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    if (!layout)
        return {};
    // Layouts count from their block's start: position 25 in a block that starts at 20 is 5.
    const int at = position - block.position();
    const QTextLine line = layout->lineForTextPosition(at);
    if (!line.isValid())
        return {};
    const QPointF place = layout->position() + QPointF(line.cursorToX(at), line.y());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return QRect(place.toPoint() - offset, QSize(1, int(line.height())));
}

void PreviewPane::scrollToAnchor(const QString& name)
{
    for (QTextBlock block = shown_->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().anchorNames().contains(name))
                continue;
            const QRect place = placeOf(it.fragment().position());
            // placeOf() is relative to the viewport, so the present scroll is added: scrolled by
            // 200, a target 350 down the view needs 550.
            verticalScrollBar()->setValue(verticalScrollBar()->value() + place.top());
            return;
        }
    }
}

void PreviewPane::followLink(const QUrl& link)
{
    const PreviewLink target = previewLinkTarget(folder_, link);
    switch (target.kind) {
    case PreviewLink::Kind::SitePage:
        // Otherwise a pending refresh would soon put the user's own page over the linked one.
        delay_.stop();
        // The file is read on the renderer's thread; one that cannot be read shows as an empty
        // page.
        request(
            [file = target.target] {
                const Result<QString> page = readCp932File(file);
                return page ? *page : QString();
            },
            false);
        break;
    case PreviewLink::Kind::Anchor:
        scrollToAnchor(target.target);
        break;
    case PreviewLink::Kind::Outside:
        // The callback holds the prompter and not the pane, so it does not need the pane to be
        // there still.
        launcher_.launch(target.target, [&prompter = prompter_] {
            prompter.showWarning(text(msg::kLinkNotOpened));
        });
        break;
    case PreviewLink::Kind::Nowhere:
        break;
    }
}

QVariant PreviewPane::loadResource(int type, const QUrl& name) const
{
    return pictureFromFolder(folder_, type, name);
}

} // namespace pkp
