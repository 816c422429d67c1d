// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_work.h"

#include "picture_copy.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

namespace pkp {

// Runs queued picture copies one at a time, each on a short-lived thread. copy() appends a job and
// startNext() starts the head, which stays in the queue until finish() takes it out on the
// window's thread, so a non-empty queue means busy. finish() starts the next job, then reports the
// answer; settle() and copyAndWait() run a nested event loop until the queue is empty.
PictureWork::PictureWork(QObject* parent) : QObject(parent) {}

PictureWork::~PictureWork()
{
    if (running_) {
        running_->wait();
        delete running_;
    }
    if (busy())
        QGuiApplication::restoreOverrideCursor();
}

void PictureWork::copy(const QString& folder, const QString& file, const PictureCopying& copying,
                       Done done)
{
    if (!busy())
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    queue_.enqueue({folder, file, copying, std::move(done)});
    startNext();
}

void PictureWork::startNext()
{
    if (running_ || queue_.isEmpty())
        return;
    const Job& job = queue_.head();
    auto answer = std::make_shared<std::optional<Result<QString>>>();
    // The worker gets copies of the job's values and a share in `answer`, so it reads nothing from
    // the queue.
    running_ =
        QThread::create([answer, folder = job.folder, file = job.file, copying = job.copying] {
            answer->emplace(copyPictureIn(folder, file, copying));
        });
    connect(running_, &QThread::finished, this, [this, answer] { finish(answer); });
    running_->start();
}

void PictureWork::finish(const std::shared_ptr<std::optional<Result<QString>>>& answer)
{
    // finished is emitted before the thread has quite ended, and deleting a running QThread aborts
    // the program.
    running_->wait();
    delete running_;
    running_ = nullptr;
    const Job job = queue_.dequeue();
    startNext();
    if (!busy())
        QGuiApplication::restoreOverrideCursor();
    if (job.done)
        job.done(answer->value());
    if (!busy())
        Q_EMIT settled();
}

void PictureWork::settle()
{
    if (!busy())
        return;
    QEventLoop loop;
    connect(this, &PictureWork::settled, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

Result<QString> PictureWork::copyAndWait(const QString& folder, const QString& file,
                                         const PictureCopying& copying)
{
    std::optional<Result<QString>> answer;
    copy(folder, file, copying, [&answer](const Result<QString>& placed) { answer = placed; });
    while (!answer)
        settle();
    return *answer;
}

} // namespace pkp
