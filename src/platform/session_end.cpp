// SPDX-License-Identifier: GPL-3.0-or-later
#include "session_end.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

namespace pkp {

bool QtSessionEnd::allowsInteraction()
{
    return manager_.allowsInteraction();
}

void QtSessionEnd::cancel()
{
    manager_.cancel();
}

void QtSessionEnd::release()
{
    manager_.release();
}

namespace {

// As a child of `owner` it is deleted with it, and Qt then drops it as an event filter.
class QuitWatch : public QObject {
public:
    QuitWatch(QObject* owner, std::function<void()> onQuit)
        : QObject(owner), onQuit_(std::move(onQuit))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application sees the events of its other objects too, hence the test of
        // the receiver.
        if (watched == qApp && event->type() == QEvent::Quit)
            onQuit_();
        // The event is never held back, so the quit goes on after onQuit_ has run.
        return false;
    }

private:
    std::function<void()> onQuit_;
};

} // namespace

// Needs the application object to exist already. Passing `owner` as context ends the connection
// when it is destroyed.
void watchSessionEnd(QObject* owner, std::function<void(SessionEnd&)> onEnd,
                     std::function<void()> onQuit)
{
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, owner,
                     [onEnd = std::move(onEnd)](QSessionManager& manager) {
                         // Lives only for this call, so `onEnd` must not keep the reference.
                         QtSessionEnd session(manager);
                         onEnd(session);
                     });
    qApp->installEventFilter(new QuitWatch(owner, std::move(onQuit)));
}

} // namespace pkp
