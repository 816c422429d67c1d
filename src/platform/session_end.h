// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QObject;
class QSessionManager;

namespace pkp {

// The desktop session ending (logout, shutdown) as the program sees it.
class SessionEnd {
public:
    virtual ~SessionEnd() = default;
    // Asks the session for leave to show boxes; false means nothing may be asked.
    virtual bool allowsInteraction() = 0;
    // The user chose to stay: the session does not end.
    virtual void cancel() = 0;
    // Asking is over; the session goes on without waiting for us.
    virtual void release() = 0;
};

class QtSessionEnd : public SessionEnd {
public:
    explicit QtSessionEnd(QSessionManager& manager) : manager_(manager) {}
    bool allowsInteraction() override;
    void cancel() override;
    void release() override;

private:
    QSessionManager& manager_;
};

// Calls `onEnd` when the desktop session ends, and `onQuit` when the application is asked to
// quit, before any window is closed for it; the watches live as long as `owner`.
void watchSessionEnd(QObject* owner, std::function<void(SessionEnd&)> onEnd,
                     std::function<void()> onQuit);

} // namespace pkp
