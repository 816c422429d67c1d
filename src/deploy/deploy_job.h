// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site_transfer.h"

#include <QFutureWatcher>
#include <QObject>

#include <atomic>
#include <functional>
#include <optional>

namespace pkp {

// Runs one transfer on a pool thread and reports on the thread that created the job.
class DeployJob : public QObject {
    Q_OBJECT
public:
    // Asked on the job's own thread when a server's host key is not yet known.
    using HostKeyQuestion = std::function<bool(const QString& host, const QString& fingerprint)>;

    // `publish` runs on the pool thread; an empty one fails with the reason it is missing.
    explicit DeployJob(Publishing publish, QObject* parent = nullptr);
    ~DeployJob() override; // waits for the transfer to stop

    void setHostKeyQuestion(HostKeyQuestion ask) { askHostKey_ = std::move(ask); }
    void start(PublishRequest request);
    void cancel() { cancelled_ = true; }
    bool running() const { return watcher_.isRunning(); }
    // Blocks until the transfer has stopped; result() is valid then.
    void wait() { watcher_.waitForFinished(); }
    // Valid after finished().
    const Result<TransferSummary>& result() const { return *result_; }

Q_SIGNALS:
    void started(int files, qint64 bytes);
    void sending(const QString& name);
    void checking(const QString& name);
    void progressed(int filesDone, qint64 bytesDone);
    void finished();

private:
    class Relay;
    friend class Relay;
    bool askOnOwnThread(const QString& host, const QString& fingerprint);

    Publishing publish_;
    QFutureWatcher<void> watcher_;
    std::atomic<bool> cancelled_{false};
    HostKeyQuestion askHostKey_;
    std::optional<Result<TransferSummary>> result_;
};

} // namespace pkp
