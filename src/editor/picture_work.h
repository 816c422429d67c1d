// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture_import.h"
#include "result.h"

#include <QObject>
#include <QQueue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace pkp {

// Copies pictures into the site on a thread of their own, one after another, so that a large
// photo never holds up the window; the pointer shows busy until the last is done.
class PictureWork : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const Result<QString>&)>;

    explicit PictureWork(QObject* parent = nullptr);
    ~PictureWork() override; // waits for the copy under way; those not begun are dropped

    // Queues a copy; `done` is called on the window's thread with copyPictureIn()'s answer.
    void copy(const QString& folder, const QString& file, const PictureCopying& copying, Done done);
    bool busy() const { return !queue_.isEmpty(); }
    // Waits until every queued copy is done: the window is drawn meanwhile and the answers
    // come in, but the user's input waits, so nothing is pressed twice.
    void settle();
    // One copy, waited for in the same way: for a dialog that can go on only with its answer.
    Result<QString> copyAndWait(const QString& folder, const QString& file,
                                const PictureCopying& copying);

Q_SIGNALS:
    void settled();

private:
    struct Job {
        QString folder;
        QString file;
        PictureCopying copying;
        Done done;
    };
    void startNext();
    void finish(const std::shared_ptr<std::optional<Result<QString>>>& answer);

    QQueue<Job> queue_; // its head is the copy under way
    QThread* running_ = nullptr;
};

} // namespace pkp
