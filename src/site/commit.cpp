// SPDX-License-Identifier: GPL-3.0-or-later
#include "commit.h"

#include "index_page.h"
#include "project_database.h"
#include "site_events.h"
#include "site_messages.h"
#include "site_settings.h"
#include "text_rules.h"

namespace pkp {

namespace {

QString firstRefusal(const MainPageState& state)
{
    if (!isValidText(state.mainTitle))
        return QString::fromUtf8(msg::kInvalidMainTitle);
    if (!isValidText(state.backName))
        return QString::fromUtf8(msg::kInvalidBackName);
    if (!isValidText(state.backUrl))
        return QString::fromUtf8(msg::kInvalidBackUrl);
    return {};
}

// The fields with their three texts trimmed as the index writer shows them.
void trimTexts(MainPageState& fields)
{
    fields.mainTitle = trimSpaces(fields.mainTitle);
    fields.backName = trimSpaces(fields.backName);
    fields.backUrl = trimSpaces(fields.backUrl);
}

} // namespace

CommitResult commitMainPage(ProjectDatabase* database, const MainPageState& fields,
                            std::span<const PageRow> pages, bool hasPageRows,
                            const std::function<Result<void>()>& alongside, IndexPageWriter* writer)
{
    CommitResult result;
    result.trimmed = fields;
    result.refusal = firstRefusal(fields);
    if (!result.accepted())
        return result;
    if (!hasPageRows)
        return result;
    trimTexts(result.trimmed);
    if (!database || !database->isOpen())
        return result;

    // The texts are stored as typed; the trimmed ones reach the file at the next commit.
    result.stored = database->saveProjectRecords(fields, pages, alongside);
    // What came alongside (a page into or out of the bin) is taken back from the list when it
    // was not stored, so the index must not show it either.
    if (!result.stored && alongside)
        return result;
    // Into the folder of the file actually open, never the folder the file records.
    const QString index = database->folder() + QStringLiteral("index.htm");
    if (database->isProjectFile(index)) {
        result.indexed = failure(QString::fromUtf8(msg::kIndexIsProject));
    } else {
        const PageHead head = siteHeadOf(*database);
        const IndexExtras extras = indexExtrasOf(*database);
        result.indexed =
            writer ? writer->write(database->folder(), result.trimmed, pages, head, extras)
                   : writeIndexPage(database->folder(), result.trimmed, pages, head, extras);
    }
    return result;
}

Result<void> writeIndexFromStore(ProjectDatabase& database, std::span<const PageRow> pages)
{
    const Result<MainRecord> record = database.readMainRecord();
    if (!record)
        return failureOf(record);
    MainPageState fields;
    fields.mainTitle = record->mainTitle;
    fields.backName = record->backName;
    fields.backUrl = record->backUrl;
    fields.color = record->color;
    fields.editLinkPosition = record->editLinkPosition;
    trimTexts(fields);
    const QString index = database.folder() + QStringLiteral("index.htm");
    if (database.isProjectFile(index))
        return failure(QString::fromUtf8(msg::kIndexIsProject));
    return writeIndexPage(database.folder(), fields, pages, siteHeadOf(database),
                          indexExtrasOf(database));
}

CommitResult commitMainPage(ProjectDatabase* database, const MainPageState& state, bool hasPageRows)
{
    return commitMainPage(database, state, state.pages, hasPageRows);
}

} // namespace pkp
