// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyring_wait.h"

#include "platform_messages.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace pkp {

namespace {

// The window keeps references to `loop` and `cancelled`, so both must outlive it; waitForKeyring()
// declares them before the pointer that holds it.
std::unique_ptr<QDialog> waitingNotice(QEventLoop& loop, bool& cancelled)
{
    auto notice = std::make_unique<QDialog>(QApplication::activeWindow());
    notice->setObjectName(QStringLiteral("frm_KeyringWait"));
    notice->setWindowTitle(QStringLiteral("ぽこぺHTML"));
    auto* text = new QLabel(QString::fromUtf8(msg::kKeyringWaiting), notice.get());
    text->setObjectName(QStringLiteral("lbl_KeyringWait"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), notice.get());
    cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    cancel->setAccessibleName(QStringLiteral("キャンセル"));
    auto* layout = new QVBoxLayout(notice.get());
    layout->addWidget(text);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    const auto end = [&loop, &cancelled] {
        cancelled = true;
        loop.quit();
    };
    QObject::connect(cancel, &QPushButton::clicked, &loop, end);
    // Escape or closing the window rejects the dialog, which has to end the wait just as the
    // button does.
    QObject::connect(notice.get(), &QDialog::rejected, &loop, end);
    return notice;
}

} // namespace

// Blocks its caller in a local event loop that either the job's signal or the user ends.
// `finishedSignal` must be text made with SIGNAL(), as the connection is made by name.
bool waitForKeyring(QObject& job, const char* finishedSignal, const std::function<void()>& start,
                    int noticeAfterMs)
{
    QEventLoop loop;
    bool cancelled = false;
    std::unique_ptr<QDialog> notice;
    QObject::connect(&job, finishedSignal, &loop, SLOT(quit()));
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &loop, [&] {
        notice = waitingNotice(loop, cancelled);
        notice->setModal(true);
        notice->show();
    });
    start();
    // A job that finishes before the delay, say after 200 of 700 ms, ends the loop and no window
    // appears.
    later.start(noticeAfterMs);
    loop.exec();
    // False means only that the waiting stopped; the job itself is not cancelled here.
    return !cancelled;
}

} // namespace pkp
