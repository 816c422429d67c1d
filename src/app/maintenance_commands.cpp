#include "maintenance_commands.h"

#include "app_messages.h"
#include "common_dialog.h"
#include "maintenance.h"
#include "maintenance_messages.h"
#include "prompter.h"
#include "ui_metrics.h"

namespace pkp {

namespace {

constexpr int kOpenFlags = 1028; // read-only box hidden
constexpr int kSaveFlags = 1030; // and asking before an existing file is overwritten

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

void prepare(CommonDialog& dialog, const char* title, int flags)
{
    dialog.dialogTitle = text(title);
    dialog.filter = text(msg::kProjectFilter);
    dialog.flags = flags;
    dialog.cancelError = true;
}

QString failedWith(const char* lead, const QString& error)
{
    return text(lead) + error + text(msg::kErrorTail);
}

} // namespace

// The hourglass of BusyCursor covers every window of the program, `window` among them.
void runCompactCommand(Prompter& prompter, CommonDialog& dialog, QWidget* /*window*/)
{
    if (prompter.askYesNo(text(msg::kBackupBeforeCompact)) == AnswerNo)
        return;
    prepare(dialog, msg::kCompactSourceTitle, kOpenFlags);
    if (!dialog.showOpen())
        return;
    const QString source = dialog.fileName;
    prepare(dialog, msg::kCompactDestinationTitle, kSaveFlags);
    if (!dialog.showSave())
        return;
    const QString destination = dialog.fileName;

    BusyCursor busy;
    const Result<void> compacted =
        destination == source ? compactInPlace(source) : compactDatabase(source, destination);
    if (!compacted)
        prompter.showWarning(failedWith(msg::kCompactFailedLead, compacted.error()));
    else
        prompter.showWarning(text(msg::kCompactDone));
}

void runRepairCommand(Prompter& prompter, CommonDialog& dialog, const QString& templatePath,
                      QWidget* /*window*/)
{
    if (prompter.askYesNo(text(msg::kBackupBeforeRepair)) == AnswerNo)
        return;
    prepare(dialog, msg::kRepairTitle, kOpenFlags);
    if (!dialog.showOpen())
        return;
    const QString path = dialog.fileName;

    BusyCursor busy;
    if (const Result<void> repaired = repairDatabase(path, templatePath); !repaired)
        prompter.showWarning(failedWith(msg::kRepairFailedLead, repaired.error()));
    else
        prompter.showWarning(text(msg::kRepairDone));
}

} // namespace pkp
