// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pkp {

class DeployJob;

// Shows a running transfer: the file being sent, files and bytes done of the total, and
// "キャンセル". Closes itself when the job has finished.
class DeployProgress : public QDialog {
    Q_OBJECT
public:
    DeployProgress(DeployJob& job, QWidget* parent = nullptr);

protected:
    void reject() override; // Esc and the close box cancel like the button

private:
    void showTotals(int files, qint64 bytes);
    void showProgress(int filesDone, qint64 bytesDone);
    void cancelTransfer();

    DeployJob& job_;
    int totalFiles_ = 0;
    qint64 totalBytes_ = 0;
    QLabel* file_ = nullptr;
    QLabel* files_ = nullptr;
    QLabel* bytes_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace pkp
