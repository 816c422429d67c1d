// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_history.h"

#include "page_draft.h"
#include "project_database.h"

#include <QFileInfo>

#include <algorithm>

namespace pkp {

// Keeps the texts that saves overwrite as versions of a page, and reads a page file's state from
// the file system. The ids returned by recordReplacedVersions are what forgetVersions takes to
// remove those versions again. Comparing goes through draftOf, which drops the save time, so two
// texts saved at different moments still count as the same.
Result<std::vector<std::int64_t>> recordReplacedVersions(ProjectDatabase& database,
                                                         const QString& fileName,
                                                         std::vector<PageVersion> replaced,
                                                         const PageDraft& saving)
{
    std::erase_if(replaced, [&](const PageVersion& version) {
        return version.text.isEmpty() || draftOf(version) == saving;
    });
    if (replaced.empty())
        return std::vector<std::int64_t>();
    return database.history().record(fileName, std::move(replaced));
}

void forgetVersions(ProjectDatabase& database, const std::vector<std::int64_t>& ids)
{
    if (ids.empty())
        return;
    (void)database.inTransaction([&]() -> Result<void> {
        // The first removal that fails ends the loop; the outcome is discarded, so the caller is
        // not told.
        for (const std::int64_t id : ids) {
            if (Result<void> removed = database.history().removeVersion(id); !removed)
                return removed;
        }
        return {};
    });
}

std::vector<PageVersion> earlierVersions(std::vector<PageVersion> recorded,
                                         const std::optional<PageVersion>& current)
{
    // This goes before the trimming: with kKeptVersions + 1 recorded, dropping the current text
    // first still leaves kKeptVersions earlier ones.
    if (!recorded.empty() && current && recorded.front().sameContent(*current))
        recorded.erase(recorded.begin());
    if (recorded.size() > std::size_t(kKeptVersions))
        recorded.resize(std::size_t(kKeptVersions));
    return recorded;
}

PageDraft draftOf(const PageVersion& version)
{
    return {version.title, version.text, version.color};
}

PageVersion versionOf(const PageDraft& draft, const QString& savedAt)
{
    return {0, savedAt, draft.title, draft.color, draft.text};
}

PageFileStamp pageFileStamp(const QString& folder, const QString& fileName)
{
    const QFileInfo file(folder + fileName);
    // A missing file gives the default stamp, so a file that appears or vanishes changes the stamp
    // too.
    if (!file.exists())
        return {};
    return {true, file.size(), file.lastModified()};
}

QString pageSavedAt(const PageFileStamp& stamp)
{
    const QDateTime written = stamp.exists ? stamp.modified : QDateTime::currentDateTime();
    return written.toString(Qt::ISODate);
}

} // namespace pkp
