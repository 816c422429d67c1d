// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site_transfer.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace pkp {

// Runs one transfer on a pool thread and reports on the thread that created the job: about
// ten times a second at most, and a report held back by that shows within 100 ms all the same.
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
    // On the job's thread: emits what the transfer told since the last time.
    void showPending();

    // What the transfer told last, written on the pool thread and shown on the job's.
    struct Pending {
        int files = 0;
        qint64 bytes = 0;
        QString name;
        int filesDone = 0;
        qint64 bytesDone = 0;
        bool totals = false;
        bool named = false;
        bool counted = false;
    };
    std::mutex pendingMutex_;
    Pending pending_;
    QTimer held_;

    Publishing publish_;
    QFutureWatcher<void> watcher_;
    std::atomic<bool> cancelled_{false};
    HostKeyQuestion askHostKey_;
    std::optional<Result<TransferSummary>> result_;
};

} // namespace pkp
