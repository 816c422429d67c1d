/*
 * Runs a window's file dialogs from the fields set on it and keeps the accepted name in fileName,
 * where the next dialog starts.
 */
#include "common_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace pkp {

QString qtFilterFrom(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Steps over label and pattern pairs; a last part without a partner is dropped, so
    // "HTML|*.htm|All" gives only "HTML (*.htm)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& label = parts[i];
        const QString pattern = QStringLiteral("(") + parts[i + 1] + QLatin1Char(')');
        entries << (label.endsWith(pattern) ? label : label + QLatin1Char(' ') + pattern);
    }
    return entries.join(QStringLiteral(";;"));
}

bool CommonDialog::showOpen()
{
    const auto chosen = chooser_->chooseOpen(dialogTitle, qtFilterFrom(filter), fileName);
    if (!chosen || chosen->isEmpty())
        return false;
    fileName = *chosen;
    return true;
}

bool CommonDialog::showSave()
{
    const bool confirm = (flags & kOverwritePrompt) != 0;
    const auto chosen = chooser_->chooseSave(dialogTitle, qtFilterFrom(filter), fileName, confirm);
    if (!chosen || chosen->isEmpty())
        return false;
    fileName = *chosen;
    // The current directory belongs to the whole process, so relative paths used later resolve
    // against this folder.
    QDir::setCurrent(QFileInfo(fileName).absolutePath());
    return true;
}

} // namespace pkp
