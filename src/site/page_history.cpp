// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_history.h"

#include "page_session.h"
#include "project_database.h"

#include <QDateTime>
#include <QFileInfo>

namespace pkp {

Result<std::optional<std::int64_t>> recordReplacedVersion(ProjectDatabase& database,
                                                          const QString& fileName,
                                                          const PageVersion& replaced,
                                                          const PageDraft& saving)
{
    std::optional<std::int64_t> recorded;
    if (replaced.text.isEmpty() || draftOf(replaced) == saving)
        return recorded;
    HistoryTables& history = database.history();
    const Result<void> stored = database.inTransaction([&]() -> Result<void> {
        const auto newest = history.newestVersion(fileName);
        if (!newest)
            return failureOf(newest);
        if (*newest && (*newest)->sameContent(replaced))
            return {};
        if (Result<void> made = history.ensure(); !made)
            return made;
        const Result<std::int64_t> added = history.addVersion(fileName, replaced, kKeptVersions);
        if (!added)
            return failureOf(added);
        recorded = *added;
        return {};
    });
    if (!stored)
        return failureOf(stored);
    return recorded;
}

void forgetVersion(ProjectDatabase& database, std::int64_t id)
{
    (void)database.inTransaction([&] { return database.history().removeVersion(id); });
}

PageDraft draftOf(const PageVersion& version)
{
    return {version.title, version.text, version.color};
}

PageVersion versionOf(const PageDraft& draft, const QString& savedAt)
{
    return {0, savedAt, draft.title, draft.color, draft.text};
}

QString pageSavedAt(const QString& folder, const QString& fileName)
{
    const QFileInfo file(folder + fileName);
    const QDateTime written = file.exists() ? file.lastModified() : QDateTime::currentDateTime();
    return written.toString(Qt::ISODate);
}

} // namespace pkp
