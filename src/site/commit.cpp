#include "commit.h"

#include "index_page.h"
#include "project_database.h"
#include "site_messages.h"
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

// The state with its three texts trimmed as the index writer shows them.
MainPageState trimmedState(const MainPageState& state)
{
    MainPageState trimmed = state;
    trimmed.mainTitle = trimSpaces(state.mainTitle);
    trimmed.backName = trimSpaces(state.backName);
    trimmed.backUrl = trimSpaces(state.backUrl);
    return trimmed;
}

} // namespace

CommitResult commitMainPage(ProjectDatabase* database, const MainPageState& state, bool hasPageRows)
{
    CommitResult result;
    result.trimmed = state;
    result.refusal = firstRefusal(state);
    if (!result.accepted())
        return result;
    if (!hasPageRows)
        return result;
    result.trimmed = trimmedState(state);
    if (!database || !database->isOpen())
        return result;

    // The texts are stored as typed; the trimmed ones reach the file at the next commit.
    result.stored = database->saveProjectRecords(state);
    // Into the folder of the file actually open, never the folder the file records.
    const QString index = database->folder() + QStringLiteral("index.htm");
    if (database->isProjectFile(index))
        result.indexed = failure(QString::fromUtf8(msg::kIndexIsProject));
    else
        result.indexed = writeIndexPage(database->folder(), result.trimmed);
    return result;
}

} // namespace pkp
