// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_opening.h"

#include "convert.h"
#include "loaded_texts.h"
#include "project_database.h"
#include "prompter.h"
#include "site_messages.h"
#include "text.h"
#include "version_stamp.h"

#include <QFileInfo>

namespace pkp {

namespace {

// Converts an old file on Yes; the converted file is opened again by the user.
void offerConversion(Prompter& prompter, const QString& path, const QString& templatePath,
                     const BusyHook& busy)
{
    if (prompter.askYesNo(text(msg::kAskConvert)) != AnswerYes)
        return;
    Result<void> converted;
    {
        BusyStep step(busy);
        converted = convertOldProject(projectFolderOf(path), path, templatePath);
    }
    if (!converted)
        prompter.showWarning(converted.error());
    prompter.showWarning(text(msg::kConvertDone));
}

// True when the file opened may be edited as it is; otherwise it has been closed.
bool passesVersionCheck(ProjectDatabase& database, Prompter& prompter, const QString& path,
                        const QString& templatePath, const BusyHook& busy)
{
    const auto record = database.readMainRecord();
    const StampAge age =
        record ? compareStamp(record->hasStamp, record->aplVersion) : StampAge::Current;
    if (age == StampAge::Current)
        return true;
    const QString stamp = stampText(record->aplVersion);
    if (age == StampAge::Newer) {
        prompter.showWarning(text(msg::kNewerVersionLead) + stamp + text(msg::kVersionTail));
        prompter.showWarning(text(msg::kNewerMayFail));
        if (prompter.askYesNo(text(msg::kOpenNewer)) != AnswerNo)
            return true;
        database.close();
        return false;
    }
    prompter.showWarning(text(msg::kOlderVersionLead) + stamp + text(msg::kVersionTail));
    prompter.showWarning(text(msg::kBackupBeforeConvert));
    database.close();
    offerConversion(prompter, path, templatePath, busy);
    return false;
}

std::optional<LoadedProject> refuse(ProjectDatabase& database, Prompter& prompter,
                                    const QString& error)
{
    prompter.showWarning(error);
    database.close();
    return std::nullopt;
}

// Stamps and reads the file that passed its checks.
std::optional<LoadedProject> loadOpened(ProjectDatabase& database, Prompter& prompter,
                                        const QString& path, const BusyHook& busy)
{
    // A file that cannot take its own location cannot take a commit either.
    if (const Result<void> stamped = database.stampLocation(path, projectFolderOf(path)); !stamped)
        return refuse(database, prompter, stamped.error());
    Result<MainRecord> record = failure(QString());
    Result<std::vector<PageRow>> pages = failure(QString());
    {
        BusyStep step(busy);
        record = database.readMainRecord();
        pages = database.takeLoadedPages();
    }
    if (!record || !pages)
        return refuse(database, prompter, !record ? record.error() : pages.error());
    // The next commit stores the replaced texts; the file keeps its own until then.
    if (const QString replaced = replaceRefusedInLoaded(*record, *pages); !replaced.isEmpty())
        prompter.showWarning(replaced);
    return LoadedProject{std::move(*record), std::move(*pages)};
}

} // namespace

BusyStep::BusyStep(const BusyHook& busy) : busy_(busy)
{
    if (busy_)
        busy_(true);
}

BusyStep::~BusyStep()
{
    if (busy_)
        busy_(false);
}

OpenOutcome openProjectFile(ProjectDatabase& database, Prompter& prompter, const QString& given,
                            const QString& templatePath, const BusyHook& busy)
{
    OpenOutcome outcome;
    const QFileInfo info(given);
    if (!info.isFile() || info.isHidden()) {
        prompter.showWarning(text(msg::kFileNotFound));
        return outcome;
    }
    // A link is opened where its file lies, so that nothing is written beside the link.
    const QString path = realProjectPath(given);
    Result<void> opened;
    {
        BusyStep step(busy);
        database.close();
        opened = database.open(path, ProjectDatabase::Check::TablesAndRecord);
    }
    if (!opened) {
        prompter.showWarning(opened.error());
        return outcome;
    }
    outcome.tablesOpened = true;
    if (passesVersionCheck(database, prompter, path, templatePath, busy))
        outcome.loaded = loadOpened(database, prompter, path, busy);
    return outcome;
}

} // namespace pkp
