// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace pkp {

// Joins each label with its pattern, unless the label already ends with it: "HTML|*.htm" and "HTML
// (*.htm)|*.htm" both give "HTML (*.htm)". A label without a pattern is dropped.
QString qtFilterFrom(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& label = parts[i];
        const QString pattern = QStringLiteral("(") + parts[i + 1] + QLatin1Char(')');
        entries << (label.endsWith(pattern) ? label : label + QLatin1Char(' ') + pattern);
    }
    return entries.join(QStringLiteral(";;"));
}

std::optional<QString> FileDialog::open(const QString& title, const QString& filter)
{
    return chosen(chooser_->chooseOpen({title, filter, lastName_, false}));
}

std::optional<QString> FileDialog::save(const QString& title, const QString& filter,
                                        bool confirmOverwrite)
{
    const auto name = chosen(chooser_->chooseSave({title, filter, lastName_, confirmOverwrite}));
    // Changes the directory of the whole process, so it happens only once a name was accepted.
    if (name)
        QDir::setCurrent(QFileInfo(*name).absolutePath());
    return name;
}

// Both dialogs pass their answer through here, so an empty name counts as a cancel and never
// replaces the remembered one.
std::optional<QString> FileDialog::chosen(std::optional<QString> answer)
{
    if (!answer || answer->isEmpty())
        return std::nullopt;
    lastName_ = *answer;
    return answer;
}

} // namespace pkp
