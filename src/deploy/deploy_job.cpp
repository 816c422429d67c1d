// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_job.h"

#include "deploy_messages.h"
#include "progress_throttle.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace pkp {

// Passes what the transfer tells from the pool thread to the job's signals; the file name and
// the counts about ten times a second at most, the latest of them at the end.
class DeployJob::Relay : public TransferObserver {
public:
    explicit Relay(DeployJob& job) : job_(job) { clock_.start(); }
    void started(int files, qint64 bytes) override { Q_EMIT job_.started(files, bytes); }
    void sending(const QString& name) override
    {
        // Only remembered when the throttle is not due; a later name replaces it, and the next
        // flush() sends whichever is the latest.
        name_ = name;
        nameShown_ = false;
        if (throttle_.due(clock_.elapsed()))
            flush();
    }
    void checking(const QString& name) override
    {
        // Sends what is still held back first, so listeners do not get an older name or count
        // after the check has begun.
        flush();
        Q_EMIT job_.checking(name);
    }
    void progressed(int filesDone, qint64 bytesDone) override
    {
        filesDone_ = filesDone;
        bytesDone_ = bytesDone;
        countsShown_ = false;
        if (throttle_.due(clock_.elapsed()))
            flush();
    }
    void flush()
    {
        if (!nameShown_)
            Q_EMIT job_.sending(name_);
        if (!countsShown_)
            Q_EMIT job_.progressed(filesDone_, bytesDone_);
        nameShown_ = countsShown_ = true;
    }
    bool cancelled() const override { return job_.cancelled_.load(); }
    bool trustNewHostKey(const QString& host, const QString& fingerprint) override
    {
        return job_.askOnOwnThread(host, fingerprint);
    }

private:
    DeployJob& job_;
    QElapsedTimer clock_;
    ProgressThrottle throttle_;
    QString name_;
    int filesDone_ = 0;
    qint64 bytesDone_ = 0;
    // Both start as shown, so a flush() before the first file emits nothing.
    bool nameShown_ = true;
    bool countsShown_ = true;
};

DeployJob::DeployJob(Publishing publish, QObject* parent)
    : QObject(parent), publish_(std::move(publish))
{
    connect(&watcher_, &QFutureWatcher<void>::finished, this, &DeployJob::finished);
}

DeployJob::~DeployJob()
{
    // The pool thread uses this object until it ends, so destruction must wait. The flag also
    // frees askOnOwnThread(), whose answer cannot come while this thread is blocked here.
    cancelled_ = true;
    watcher_.waitForFinished();
}

void DeployJob::start(PublishRequest request)
{
    // Call only when no run is active: the pool thread writes result_ without a lock.
    cancelled_ = false;
    result_.reset();
    watcher_.setFuture(QtConcurrent::run([this, request = std::move(request)] {
        Relay relay(*this);
        Result<TransferSummary> result =
            publish_ ? publish_(request, relay) : Failure{QString::fromUtf8(msg::kNoTransferPart)};
        relay.flush();
        // Stored before the future ends, so result() is ready when finished() arrives.
        result_.emplace(std::move(result));
    }));
}

bool DeployJob::askOnOwnThread(const QString& host, const QString& fingerprint)
{
    // Without anyone to ask, an unknown key is refused.
    if (!askHostKey_)
        return false;
    struct Answer {
        QSemaphore given;
        std::atomic<bool> trusted{false};
    };
    // Shared by both threads: if the waiting side gives up, the queued question still has a valid
    // place for its answer.
    auto answer = std::make_shared<Answer>();
    QMetaObject::invokeMethod(
        this,
        [this, answer, host, fingerprint] {
            // The job may have been cancelled while the question was queued; then the user is not
            // asked.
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
