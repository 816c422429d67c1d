// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace pkp {

// Lets a stream of progress reports through at most once per interval, so a window that
// shows them (and a screen reader that follows it) is not flooded; `now` is in milliseconds.
class ProgressThrottle {
public:
    explicit ProgressThrottle(qint64 intervalMs = 100) : interval_(intervalMs) {}

    // True when a report at `now` should be shown; the first one always is.
    bool due(qint64 now)
    {
        if (shown_ && now - last_ < interval_)
            return false;
        shown_ = true;
        last_ = now;
        return true;
    }

private:
    qint64 interval_;
    qint64 last_ = 0;
    bool shown_ = false;
};

} // namespace pkp
