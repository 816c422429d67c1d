// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_file_chooser.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace pkp {

namespace {

std::optional<QString> runDialog(QFileDialog& dialog, const QString& initialName)
{
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<QString> QtFileChooser::chooseOpen(const FileRequest& request)
{
    QFileDialog dialog(parent_, request.title, QString(), qtFilterFrom(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The caller checks that the file exists and says so in its own words.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    return runDialog(dialog, request.initialName);
}

std::optional<QString> QtFileChooser::chooseSave(const FileRequest& request)
{
    const QString filter = qtFilterFrom(request.filter);
    QFileDialog dialog(parent_, request.title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    // A name typed without extension gets the first filter's, as "新規" becomes "新規.qph".
    const QRegularExpressionMatch pattern =
        QRegularExpression(QStringLiteral("\\(\\*\\.(\\w+)")).match(filter);
    if (pattern.hasMatch())
        dialog.setDefaultSuffix(pattern.captured(1));
    return runDialog(dialog, request.initialName);
}

} // namespace pkp
