// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fit.h"

#include "ui_metrics.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace pkp {

namespace {

// Keeps windows within the screen they open on and stretches controls as their parent changes
// size. The two public setup calls attach event filter objects that Qt frees along with the widget
// they serve. One waits for the window's first show, compares its size with the room left by the
// frame, and moves an oversized form into a scroll area before fitting the window. The other
// recomputes a child's geometry at each resize of its parent. Size limits are settled before
// position, since centring depends on the final size.
const QScreen* screenOf(const QWidget* window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// Puts a form too large for its screen into a scroll area at its first show.
class ScrollWhenTooLarge : public QObject {
public:
    explicit ScrollWhenTooLarge(QWidget* window) : QObject(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        // One show is enough: the filter detaches whether or not the form fits. It is still
        // running here, so it is deleted later, from the event loop.
        watched->removeEventFilter(this);
        deleteLater();
        const QSize room = roomOnScreen(window);
        const QSize form = window->size();
        if (form.width() <= room.width() && form.height() <= room.height())
            return false;
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("formScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        if (auto* main = qobject_cast<QMainWindow*>(window)) {
            QWidget* client = main->takeCentralWidget();
            // The form keeps its full size, so the smaller viewport scrolls over it instead of
            // squeezing it.
            client->setFixedSize(client->size());
            scroll->setWidget(client);
            main->setCentralWidget(scroll);
        } else {
            auto* content = new QWidget;
            content->setFixedSize(form);
            for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Dialogs and other windows owned by this one stay its children.
                if (child->isWindow())
                    continue;
                // Read before the move, because setParent() hides the child and its own state
                // would be lost.
                const bool hidden = child->isHidden();
                child->setParent(content); // keeps its place, but hides it
                child->setVisible(!hidden);
            }
            scroll->setWidget(content);
            auto* layout = new QVBoxLayout(window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(scroll);
        }
        scroll->show(); // the window is being shown: a child added now would show only later
        const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The limits are loosened before the resize, which a fixed size would otherwise block. A
        // form of 800x900 with room for 1000x700 gets the minimum 240x120 and opens at 800x700.
        window->setMinimumSize(form.boundedTo(room).boundedTo(QSize(240, 120)));
        window->setMaximumSize(form + QSize(bar, bar));
        window->resize(form.boundedTo(room));
        fitOnScreen(window);
        return false;
    }
};

// Moves and sizes one child as its parent's size changes.
class Anchor : public QObject {
public:
    Anchor(QWidget* child, QRect place, QSize base, Qt::Orientations grows)
        : QObject(child), child_(child), place_(place), base_(base), grows_(grows)
    {
        // The child must already have its parent here.
        child->parentWidget()->installEventFilter(this);
        follow();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            follow();
        return false;
    }

private:
    void follow()
    {
        // Measured from the base size, not the last one, so rounding or clamping at zero never
        // accumulates. With a base width of 400 and a parent now 500 wide, a 120 wide child
        // becomes 220.
        const QSize change = child_->parentWidget()->size() - base_;
        QRect place = place_;
        if (grows_ & Qt::Horizontal)
            place.setWidth(std::max(0, place.width() + change.width()));
        if (grows_ & Qt::Vertical)
            place.setHeight(std::max(0, place.height() + change.height()));
        child_->setGeometry(place);
    }

    QWidget* child_;
    QRect place_;
    QSize base_;
    Qt::Orientations grows_;
};

} // namespace

QSize roomOnScreen(const QWidget* window)
{
    const QScreen* screen = screenOf(window);
    // Without a screen there is no limit, so no form counts as too large.
    if (!screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QSize frame = window->frameGeometry().size() - window->size();
    return screen->availableGeometry().size() - frame;
}

void fitOnScreen(QWidget* window)
{
    const QScreen* screen = screenOf(window);
    // A maximised window is placed by the desktop.
    if (!screen || window->isMaximized() || window->isFullScreen())
        return;
    const QSize room = roomOnScreen(window);
    // The minimum is applied last and wins over the room.
    const QSize wanted = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (wanted != window->size())
        window->resize(wanted);
    centreOnScreen(window);
    // Centred on the whole screen, as before; only a panel it would cover moves it aside.
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // QRect::right() is the last pixel inside, hence the + 1. In an area from 0 to 1919, a frame
    // 400 wide at 1600 moves to 1520; one wider than the area starts at its left edge.
    const int left =
        std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (left != frame.left() || top != frame.top())
        window->move(left, top);
}

void scrollWhenLargerThanScreen(QWidget* window)
{
    window->installEventFilter(new ScrollWhenTooLarge(window));
}

void keepAnchored(QWidget* child, QRect place, QSize base, Qt::Orientations grows)
{
    new Anchor(child, place, base, grows);
}

} // namespace pkp
