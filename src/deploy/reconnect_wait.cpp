// SPDX-License-Identifier: GPL-3.0-or-later
#include "reconnect_wait.h"

#include <QElapsedTimer>
#include <QThread>

namespace pkp {

// Waits the square of the attempt in seconds, so 1, 4, then 9, sleeping 100 ms at a time to notice
// a cancel.
void waitBeforeReconnect(int attempt, const TransferObserver& observer)
{
    const qint64 wait = qint64(attempt) * attempt * 1000;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < wait && !observer.cancelled())
        QThread::msleep(100);
}

} // namespace pkp
