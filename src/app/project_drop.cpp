// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace pkp {

namespace {

// Watches drag events on the window and its boxes.
class ProjectDropFilter : public QObject {
public:
    ProjectDropFilter(QWidget* window, std::function<void(const QString&)> open)
        : QObject(window), open_(std::move(open))
    {
        setObjectName(QStringLiteral("projectDropFilter"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> open_;
};

bool isDragEvent(const QEvent* event)
{
    return event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
           event->type() == QEvent::Drop;
}

bool ProjectDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!isDragEvent(event))
        return QObject::eventFilter(watched, event);
    auto* drag = static_cast<QDropEvent*>(event);
    if (!drag->mimeData()->hasUrls())
        return false; // a text drag belongs to the box under it
    const auto path = draggedProjectFile(drag->mimeData());
    if (!path) {
        drag->ignore();
        return true;
    }
    // A copy, never a move: the file manager must leave the project where it is.
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (event->type() == QEvent::Drop) {
        // Opened after the drop has ended, so its message boxes do not hold up the drag source.
        QMetaObject::invokeMethod(
            this, [open = open_, file = *path] { open(file); }, Qt::QueuedConnection);
    }
    return true;
}

} // namespace

std::optional<QString> draggedProjectFile(const QMimeData* data)
{
    if (!data || data->urls().size() != 1)
        return std::nullopt;
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (!path.toLower().endsWith(QLatin1String(".qph")))
        return std::nullopt;
    return path;
}

void acceptProjectDrops(QWidget* window, std::initializer_list<QWidget*> boxes,
                        std::function<void(const QString&)> open)
{
    auto* filter = new ProjectDropFilter(window, std::move(open));
    window->setAcceptDrops(true);
    window->installEventFilter(filter);
    for (QWidget* box : boxes)
        box->installEventFilter(filter);
}

} // namespace pkp
