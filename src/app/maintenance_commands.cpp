// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance_commands.h"

#include "app_messages.h"
#include "file_dialog.h"
#include "maintenance.h"
#include "maintenance_messages.h"
#include "project_database.h"
#include "prompter.h"
#include "text.h"
#include "ui_metrics.h"

namespace pkp {

namespace {

std::optional<QString> chooseProject(FileDialog& dialog, const char* title)
{
    return dialog.open(text(title), text(msg::kProjectFilter));
}

QString failedWith(const char* lead, const QString& error)
{
    return text(lead) + error + text(msg::kErrorTail);
}

} // namespace

void runCompactCommand(Prompter& prompter, FileDialog& dialog)
{
    // Only AnswerNo ends the command here; any other answer goes on to the file dialogs.
    if (prompter.askYesNo(text(msg::kBackupBeforeCompact)) == AnswerNo)
        return;
    const auto chosenSource = chooseProject(dialog, msg::kCompactSourceTitle);
    if (!chosenSource)
        return;
    // A link is worked on where its file lies, never replaced by a copy of it.
    const QString source = realProjectPath(*chosenSource);
    // Cancelling this second dialog also ends the command, before any file has been worked on.
    const auto chosenDestination =
        dialog.save(text(msg::kCompactDestinationTitle), text(msg::kProjectFilter), true);
    if (!chosenDestination)
        return;
    const QString destination = *chosenDestination;

    // Made only once the questions and dialogs are over, and kept until the function returns.
    BusyCursor busy;
    // The destination is resolved for this comparison only. If the source is a.qph and the user
    // picks a.qph again, or a link that resolves to it, the file is compacted in place; any other
    // choice reaches compactDatabase as it was picked.
    const Result<void> compacted = realProjectPath(destination) == source
                                       ? compactInPlace(source)
                                       : compactDatabase(source, destination);
    if (!compacted)
        prompter.showWarning(failedWith(msg::kCompactFailedLead, compacted.error()));
    else
        prompter.showWarning(text(msg::kCompactDone));
}

void runRepairCommand(Prompter& prompter, FileDialog& dialog, const QString& templatePath)
{
    if (prompter.askYesNo(text(msg::kBackupBeforeRepair)) == AnswerNo)
        return;
    const auto chosen = chooseProject(dialog, msg::kRepairTitle);
    if (!chosen)
        return;
    // Resolved as in runCompactCommand, so a chosen link leads the in-place repair to the file
    // behind it.
    const QString path = realProjectPath(*chosen);

    BusyCursor busy;
    if (const Result<void> repaired = repairDatabase(path, templatePath); !repaired)
        prompter.showWarning(failedWith(msg::kRepairFailedLead, repaired.error()));
    else
        prompter.showWarning(text(msg::kRepairDone));
}

} // namespace pkp
