// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_pane.h"

#include "browser.h"
#include "editor_messages.h"
#include "folder_bounds.h"
#include "page_preview.h"
#include "prompter.h"
#include "text.h"
#include "text_file.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTextBlock>

namespace pkp {

namespace {

// Renders the page into a text browser and keeps it scrolled near the caret. schedule() restarts a
// one-shot timer that ends in renderNow(), which fetches the page, measures where its preformatted
// lines lie and scrolls; followCaret() reuses those measurements between renders. A followed link
// may put another page in the pane, and followCaret() then does nothing until the next render.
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
        // Only the first preformatted block sets the top, while each later one moves the bottom
        // on.
        if (top < 0)
            top = place.top();
        bottom = place.bottom();
    }
    // Without a preformatted block both are still -1 and become 0, so scrollNear() goes to the
    // top.
    return {std::max<qreal>(top, 0), std::max<qreal>(bottom, 0)};
}

} // namespace

PreviewPane::PreviewPane(Prompter& prompter, BrowserLauncher& launcher, QWidget* parent)
    : QTextBrowser(parent), prompter_(prompter), launcher_(launcher)
{
    setObjectName(QStringLiteral("txt_Preview"));
    setAccessibleName(text(msg::kPreviewName));
    // With both switches off a click only emits anchorClicked, which leaves the choice to
    // followLink().
    setOpenLinks(false);
    setOpenExternalLinks(false);
    delay_.setSingleShot(true);
    delay_.setInterval(kFollowDelayMs);
    connect(&delay_, &QTimer::timeout, this, &PreviewPane::renderNow);
    connect(this, &QTextBrowser::anchorClicked, this, &PreviewPane::followLink);
}

void PreviewPane::schedule()
{
    // A hidden pane is not rendered; showEvent() catches up.
    if (isVisible())
        delay_.start();
}

void PreviewPane::renderNow()
{
    // A direct call also cancels the waiting render, which would only repeat this one.
    delay_.stop();
    if (!source_)
        return;
    // Covers fetching, layout and scrolling: 400 ms makes the next delay 800 ms, 100 ms leaves it
    // at 300.
    QElapsedTimer took;
    took.start();
    const Page page = source_();
    const int left = horizontalScrollBar()->value();
    setHtml(page.html);
    std::tie(textTop_, textBottom_) = textSpan(*document());
    showsOwnPage_ = true;
    horizontalScrollBar()->setValue(left);
    scrollNear(page.caretAt);
    // A page that is slow to show is shown less often, so typing never waits for it.
    delay_.setInterval(std::max<int>(kFollowDelayMs, int(2 * took.elapsed())));
}

void PreviewPane::scrollNear(double share)
{
    // With lines from 100 to 500, a share of 0.25 gives 200; a viewport 300 high then scrolls to
    // 50, which centres the line.
    const qreal line = textTop_ + std::clamp(share, 0.0, 1.0) * (textBottom_ - textTop_);
    verticalScrollBar()->setValue(int(line - viewport()->height() / 2));
}

void PreviewPane::followCaret(double share)
{
    if (showsOwnPage_ && isVisible())
        scrollNear(share);
}

void PreviewPane::showEvent(QShowEvent* event)
{
    QTextBrowser::showEvent(event);
    schedule();
}

void PreviewPane::followLink(const QUrl& link)
{
    const PreviewLink target = previewLinkTarget(folder_, link);
    switch (target.kind) {
    case PreviewLink::Kind::SitePage:
        if (const Result<QString> page = readCp932File(target.target); page) {
            // A render still waiting would replace the linked page at once. If the file cannot be
            // read, the shown page and the timer stay as they are.
            delay_.stop();
            showsOwnPage_ = false;
            setHtml(*page);
        }
        break;
    case PreviewLink::Kind::Anchor:
        scrollToAnchor(target.target);
        break;
    case PreviewLink::Kind::Outside:
        // The callback holds the prompter and not the pane, so it may run after the pane is gone.
        launcher_.launch(target.target, [&prompter = prompter_] {
            prompter.showWarning(text(msg::kLinkNotOpened));
        });
        break;
    case PreviewLink::Kind::Nowhere:
        break;
    }
}

QVariant PreviewPane::loadResource(int type, const QUrl& name)
{
    // Only pictures, and only from the site folder, as the published page finds them.
    if (type != QTextDocument::ImageResource || folder_.isEmpty() || !name.scheme().isEmpty())
        return {};
    const QString path = name.path(QUrl::FullyDecoded);
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return {};
    // The path can still climb out with "..", so the joined path is checked before the file is
    // opened.
    const QString file = QDir(folder_).filePath(path);
    if (!isInsideFolder(file, folder_))
        return {};
    QFile picture(file);
    if (!picture.open(QIODevice::ReadOnly))
        return {};
    return picture.readAll();
}

} // namespace pkp
