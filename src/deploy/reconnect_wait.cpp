// SPDX-License-Identifier: GPL-3.0-or-later
#include "reconnect_wait.h"

#include <QElapsedTimer>
#include <QThread>

namespace pkp {

// Sleeps in short slices until the wait chosen for this attempt is over or the observer cancels.
void waitBeforeReconnect(int attempt, const TransferLimits& limits,
                         const TransferObserver& observer)
{
    const QList<int>& waits = limits.reconnectWaitsMs;
    if (waits.isEmpty())
        return;
    // With waits of 1000 and 5000, attempt 1 gets 1000, attempt 2 gets 5000, and later attempts
    // repeat the 5000.
    const qint64 wait = waits.value(attempt - 1, waits.last());
    QElapsedTimer waited;
    waited.start();
    // The 50 ms cap bounds how late a cancel is noticed; the floor of 1 keeps a remainder that has
    // just gone negative from turning into a huge unsigned sleep.
    while (waited.elapsed() < wait && !observer.cancelled())
        QThread::msleep(quint64(qBound(qint64(1), wait - waited.elapsed(), qint64(50))));
}

} // namespace pkp
