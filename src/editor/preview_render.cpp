// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_render.h"

#include "folder_bounds.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

namespace pkp {

namespace {

// Longest stretch of layout between two looks at the window's events.
constexpr qint64 kSliceNs = 4'000'000;

// The layout's own timer would lay out the rest in steps of up to 200,000 characters at
// once; the slices do that work instead.
class HeldTimer : public QObject {
public:
    using QObject::QObject;
    // Returning true keeps the event from the layout, while other events pass.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }
};

QString styleFor(const PageColors& colors)
{
    return QStringLiteral("body { color: %1; } a { color: %2; }").arg(colors.text, colors.link);
}

} // namespace

QVariant pictureFromFolder(const QString& folder, int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource || folder.isEmpty() || !name.scheme().isEmpty())
        return {};
    // Decoded before the check below, so that an escaped name is judged in the form the file
    // system sees: "..%2Fa.png" is "../a.png" here.
    const QString path = name.path(QUrl::FullyDecoded);
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return {};
    const QString file = QDir(folder).filePath(path);
    if (!isInsideFolder(file, folder))
        return {};
    QFile picture(file);
    if (!picture.open(QIODevice::ReadOnly))
        return {};
    return picture.readAll();
}

QVariant PreviewDocument::loadResource(int type, const QUrl& name)
{
    return pictureFromFolder(folder_, type, name);
}

PreviewRender::PreviewRender(std::function<void(Done)> shown, QObject* parent)
    : QObject(parent), shown_(std::move(shown))
{
    maker_.setMaxThreadCount(1);
}

PreviewRender::~PreviewRender()
{
    // What is being made refers to nothing of this object, but its answer is addressed here.
    maker_.waitForDone();
}

void PreviewRender::start(Request request)
{
    if (busy_) {
        // Overwrites a request still waiting: of three that come during one render only the last
        // is made.
        next_ = std::move(request);
        return;
    }
    begin(std::move(request));
}

void PreviewRender::begin(Request request)
{
    busy_ = true;
    started_ = QDateTime::currentMSecsSinceEpoch();
    QThread* home = thread();
    maker_.start([this, home, request = std::move(request)] {
        const QString html = request.html();
        const PageColors colors = pageColorsOf(html);
        // The shared pointer lets the lambda below be copied, which a captured unique_ptr would
        // not; if the queued call never runs, the document still goes with it.
        auto document = std::make_shared<std::unique_ptr<PreviewDocument>>(
            std::make_unique<PreviewDocument>(request.folder));
        PreviewDocument& made = **document;
        made.setDefaultFont(request.font);
        // Must precede setHtml(), as a default style sheet does not touch text already in the
        // document.
        made.setDefaultStyleSheet(styleFor(colors));
        made.setHtml(html);
        made.setTextWidth(request.width);
        // An object can be moved only from the thread it lives in, so this is the worker's last
        // step with it.
        made.moveToThread(home);
        QMetaObject::invokeMethod(
            this,
            [this, document, colors, own = request.ownPage] {
                received(std::move(*document), colors, own);
            },
            Qt::QueuedConnection);
    });
}

void PreviewRender::received(std::unique_ptr<PreviewDocument> document, PageColors colors,
                             bool ownPage)
{
    ownPage_ = ownPage;
    document_ = std::move(document);
    colors_ = std::move(colors);
    // In place before the slices begin; the document owns the filter, so both end together.
    document_->documentLayout()->installEventFilter(new HeldTimer(document_.get()));
    toLayOut_ = document_->begin();
    layOutSlice();
}

void PreviewRender::layOutSlice()
{
    QElapsedTimer slice;
    slice.start();
    QAbstractTextDocumentLayout* layout = document_->documentLayout();
    while (toLayOut_.isValid() && slice.nsecsElapsed() < kSliceNs) {
        // Asking for a block's rectangle makes the layout work down to that block. The time is
        // looked at between blocks, so a slice overruns by one block at most.
        layout->blockBoundingRect(toLayOut_);
        toLayOut_ = toLayOut_.next();
    }
    if (toLayOut_.isValid()) {
        // Lets waiting events run between slices; toLayOut_ keeps the place, and busy_ makes
        // start() hold new requests back.
        QTimer::singleShot(0, this, &PreviewRender::layOutSlice);
        return;
    }
    finish();
}

void PreviewRender::finish()
{
    // Whatever the blocks left (a frame's end) is small; after it the document is whole.
    document_->documentLayout()->documentSize();
    // The time runs from begin() and includes the waits between slices.
    Done done{std::move(document_), colors_, QDateTime::currentMSecsSinceEpoch() - started_,
              ownPage_};
    // Cleared before the callback, which may call start() itself; next_ then waits for that
    // render's finish().
    busy_ = false;
    shown_(std::move(done));
    if (next_ && !busy_) {
        Request request = std::move(*next_);
        next_.reset();
        begin(std::move(request));
    }
}

} // namespace pkp
