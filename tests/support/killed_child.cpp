// SPDX-License-Identifier: GPL-3.0-or-later
#include "killed_child.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace fixture {

// The clock starts before the launch, so the result includes start-up time, while the delay before
// the kill counts from the moment the child is running.
qint64 runChild(const char* variable, const QString& path, int killAfterMs)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(variable), path);
    child.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted())
        return -1;
    if (killAfterMs < 0) {
        child.waitForFinished(60000);
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? clock.elapsed()
                                                                                   : -1;
    }
    QThread::msleep(ulong(killAfterMs));
    child.kill();
    // Waiting until the killed child is gone lets the caller open the file without meeting the
    // child's locks.
    child.waitForFinished(10000);
    return clock.elapsed();
}

} // namespace fixture
