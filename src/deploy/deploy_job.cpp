// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_job.h"

#include "deploy_messages.h"
#include "progress_throttle.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace pkp {

// Passes what the transfer tells from the pool thread to the job's thread. A report that comes
// too soon after the last one shown waits on a timer, so the latest is never left unshown.
class DeployJob::Relay : public TransferObserver {
public:
    explicit Relay(DeployJob& job) : job_(job) { clock_.start(); }
    void started(int files, qint64 bytes) override
    {
        tell([&](Pending& p) {
            p.files = files;
            p.bytes = bytes;
            p.totals = true;
        });
    }
    void sending(const QString& name) override
    {
        tell([&](Pending& p) {
            p.name = name;
            p.named = true;
        });
    }
    void checking(const QString& name) override
    {
        // Skips the throttle, but shows what is pending first, so earlier reports reach the
        // listener before this one.
        DeployJob* job = &job_;
        QMetaObject::invokeMethod(
            job,
            [job, name] {
                job->showPending();
                Q_EMIT job->checking(name);
            },
            Qt::QueuedConnection);
    }
    void progressed(int filesDone, qint64 bytesDone) override
    {
        tell([&](Pending& p) {
            p.filesDone = filesDone;
            p.bytesDone = bytesDone;
            p.counted = true;
        });
    }
    bool cancelled() const override { return job_.cancelled_.load(); }
    bool trustNewHostKey(const QString& host, const QString& fingerprint) override
    {
        return job_.askOnOwnThread(host, fingerprint);
    }

private:
    // Runs on the pool thread. The change is applied before this returns, so callers may capture
    // by reference; a newer report overwrites an unshown one of the same kind.
    template <typename Change> void tell(Change change)
    {
        {
            const std::lock_guard<std::mutex> lock(job_.pendingMutex_);
            change(job_.pending_);
        }
        DeployJob* job = &job_;
        if (throttle_.due(clock_.elapsed())) {
            QMetaObject::invokeMethod(
                job, [job] { job->showPending(); }, Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(
                job,
                [job] {
                    // Starting a running timer would restart its 100 ms, and a steady stream of
                    // reports could then put off the showing again and again.
                    if (!job->held_.isActive())
                        job->held_.start();
                },
                Qt::QueuedConnection);
        }
    }

    DeployJob& job_;
    QElapsedTimer clock_;
    ProgressThrottle throttle_;
};

DeployJob::DeployJob(Publishing publish, QObject* parent)
    : QObject(parent), publish_(std::move(publish))
{
    held_.setSingleShot(true);
    held_.setInterval(100);
    connect(&held_, &QTimer::timeout, this, &DeployJob::showPending);
    connect(&watcher_, &QFutureWatcher<void>::finished, this, [this] {
        // Flushes the last held report, so the final counts come before finished().
        showPending();
        Q_EMIT finished();
    });
}

void DeployJob::showPending()
{
    Pending shown;
    {
        const std::lock_guard<std::mutex> lock(pendingMutex_);
        shown = pending_;
        // Only the flags are cleared under the lock; the signals go out after it is released, so a
        // slow slot does not hold up the pool thread.
        pending_.totals = pending_.named = pending_.counted = false;
    }
    held_.stop();
    if (shown.totals)
        Q_EMIT started(shown.files, shown.bytes);
    if (shown.named)
        Q_EMIT sending(shown.name);
    if (shown.counted)
        Q_EMIT progressed(shown.filesDone, shown.bytesDone);
}

DeployJob::~DeployJob()
{
    // The task uses this object, so it must end before the members go. Setting the flag first also
    // frees a task waiting in askOnOwnThread, whose question this blocked thread can no longer
    // answer.
    cancelled_ = true;
    watcher_.waitForFinished();
}

void DeployJob::start(PublishRequest request)
{
    cancelled_ = false;
    result_.reset();
    {
        const std::lock_guard<std::mutex> lock(pendingMutex_);
        pending_ = {};
    }
    watcher_.setFuture(QtConcurrent::run([this, request = std::move(request)] {
        // Lives on the pool thread's stack; the calls it queues capture the job, not the relay, as
        // they may run after it is gone.
        Relay relay(*this);
        Result<TransferSummary> result =
            publish_ ? publish_(request, relay) : Failure{QString::fromUtf8(msg::kNoTransferPart)};
        result_.emplace(std::move(result));
    }));
}

bool DeployJob::askOnOwnThread(const QString& host, const QString& fingerprint)
{
    // With nobody to ask, a new host key is refused.
    if (!askHostKey_)
        return false;
    struct Answer {
        QSemaphore given;
        std::atomic<bool> trusted{false};
    };
    // Shared with the queued question, which may still write its answer after a cancelled wait has
    // returned.
    auto answer = std::make_shared<Answer>();
    QMetaObject::invokeMethod(
        this,
        [this, answer, host, fingerprint] {
            // A cancel that comes before the question is shown answers no without asking. The
            // answer is stored before the release, so the waiting thread reads it complete.
            answer->trusted = !cancelled_ && askHostKey_(host, fingerprint);
            answer->given.release();
        },
        Qt::QueuedConnection);
    // A cancelled job stops waiting, so the window can never be blocked waiting for it.
    while (!answer->given.tryAcquire(1, 100)) {
        if (cancelled_)
            return false;
    }
    return answer->trusted;
}

} // namespace pkp
