// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_progress.h"

#include "deploy_job.h"
#include "deploy_window_messages.h"
#include "widget_kit.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pkp {

namespace {

// Mirrors a running DeployJob in a small window and turns attempts to close it into a cancel.
// Totals, counts and file names arrive through the job's signals, so the window has to exist
// before the job starts. Cancelling only asks the job to stop; the window stays until the job
// reports that it has finished.
QLabel* namedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Groups digits as the user's locale does, such as 1,234,567 in English.
QString number(qint64 n)
{
    return QLocale().toString(n);
}

} // namespace

DeployProgress::DeployProgress(DeployJob& job, QWidget* parent) : QDialog(parent), job_(job)
{
    setObjectName(QStringLiteral("frm_DeployProgress"));
    setWindowTitle(QString::fromUtf8(msg::kDeployTitle));
    file_ = namedLabel(this, "lbl_File", QString::fromUtf8(msg::kConnecting));
    files_ = namedLabel(this, "lbl_Files", QString());
    bytes_ = namedLabel(this, "lbl_Bytes", QString());
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("bar_Progress"));
    // An empty range makes Qt show a busy bar until the totals are known.
    bar_->setRange(0, 0);
    cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel_->setObjectName(QStringLiteral("cmd_Cancel"));
    cancel_->setAccessibleName(QStringLiteral("キャンセル"));
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(file_), static_cast<QWidget*>(files_),
                       static_cast<QWidget*>(bytes_), static_cast<QWidget*>(bar_)})
        layout->addWidget(w);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    setMinimumWidth(380);
    centreOnFirstShow(this);

    connect(cancel_, &QPushButton::clicked, this, &DeployProgress::cancelTransfer);
    connect(&job_, &DeployJob::started, this, &DeployProgress::showTotals);
    connect(&job_, &DeployJob::progressed, this, &DeployProgress::showProgress);
    connect(&job_, &DeployJob::sending, this, [this](const QString& name) {
        file_->setText(QString::fromUtf8(msg::kSending).arg(name));
    });
    connect(&job_, &DeployJob::checking, this, [this](const QString& name) {
        file_->setText(QString::fromUtf8(msg::kChecking).arg(name));
    });
    // Closes through accept(), since reject() is overridden here to cancel.
    connect(&job_, &DeployJob::finished, this, &QDialog::accept);
}

void DeployProgress::showTotals(int files, qint64 bytes)
{
    totalFiles_ = files;
    totalBytes_ = bytes;
    // The bar counts in thousandths, because its values are int while byte totals are 64-bit.
    bar_->setRange(0, 1000);
    showProgress(0, 0);
}

void DeployProgress::showProgress(int filesDone, qint64 bytesDone)
{
    files_->setText(QString::fromUtf8(msg::kFilesOfTotal).arg(filesDone).arg(totalFiles_));
    bytes_->setText(
        QString::fromUtf8(msg::kBytesOfTotal).arg(number(bytesDone), number(totalBytes_)));
    // 1,500 of 6,000 bytes gives 250. With no bytes to send the bar is shown full, which also
    // avoids a division by zero.
    bar_->setValue(totalBytes_ > 0 ? int(bytesDone * 1000 / totalBytes_) : 1000);
}

void DeployProgress::cancelTransfer()
{
    // The button goes off after the first request, though Esc can still lead here again through
    // reject().
    job_.cancel();
    cancel_->setEnabled(false);
    file_->setText(QString::fromUtf8(msg::kCancelling));
}

void DeployProgress::reject()
{
    if (job_.running())
        cancelTransfer();
    else
        QDialog::reject();
}

} // namespace pkp
