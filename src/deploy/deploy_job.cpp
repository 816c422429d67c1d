#include "deploy_job.h"

#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace pkp {

// Passes what the transfer tells from the pool thread to the job's signals.
class DeployJob::Relay : public TransferObserver {
public:
    explicit Relay(DeployJob& job) : job_(job) {}
    void started(int files, qint64 bytes) override { Q_EMIT job_.started(files, bytes); }
    void sending(const QString& name) override { Q_EMIT job_.sending(name); }
    void checking(const QString& name) override { Q_EMIT job_.checking(name); }
    void progressed(int filesDone, qint64 bytesDone) override
    {
        Q_EMIT job_.progressed(filesDone, bytesDone);
    }
    bool cancelled() const override { return job_.cancelled_.load(); }
    bool trustNewHostKey(const QString& host, const QString& fingerprint) override
    {
        return job_.askOnOwnThread(host, fingerprint);
    }

private:
    DeployJob& job_;
};

DeployJob::DeployJob(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFutureWatcher<void>::finished, this, &DeployJob::finished);
}

DeployJob::~DeployJob()
{
    cancelled_ = true;
    watcher_.waitForFinished();
}

void DeployJob::start(PublishRequest request)
{
    cancelled_ = false;
    result_.reset();
    watcher_.setFuture(QtConcurrent::run([this, request = std::move(request)] {
        Relay relay(*this);
        result_.emplace(publishSite(request, relay));
    }));
}

bool DeployJob::askOnOwnThread(const QString& host, const QString& fingerprint)
{
    if (!askHostKey_)
        return false;
    struct Answer {
        QSemaphore given;
        std::atomic<bool> trusted{false};
    };
    auto answer = std::make_shared<Answer>();
    QMetaObject::invokeMethod(
        this,
        [this, answer, host, fingerprint] {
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
