#include "session_end.h"

#include <QCoreApplication>
#include <QEvent>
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

class QuitWatch : public QObject {
public:
    QuitWatch(QObject* owner, std::function<void()> onQuit)
        : QObject(owner), onQuit_(std::move(onQuit))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            onQuit_();
        return false;
    }

private:
    std::function<void()> onQuit_;
};

} // namespace

void watchApplicationQuit(QObject* owner, std::function<void()> onQuit)
{
    QCoreApplication::instance()->installEventFilter(new QuitWatch(owner, std::move(onQuit)));
}

} // namespace pkp
