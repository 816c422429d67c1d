// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history_tables.h"
#include "result.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace pkp {

class ProjectDatabase;
struct PageDraft;

// Records `replaced`, the texts a save is about to overwrite (oldest first), as the page's
// newest versions before the new text replaces them. Left out: an empty text, one `saving`
// holds, one the newest recorded version already holds; when nothing is left, nothing is
// committed at all. The values are the new versions' ids.
Result<std::vector<std::int64_t>> recordReplacedVersions(ProjectDatabase& database,
                                                         const QString& fileName,
                                                         std::vector<PageVersion> replaced,
                                                         const PageDraft& saving);

// The most text, in bytes as the history stores it, that the editor takes from a version.
inline constexpr std::int64_t kMostVersionTextBytes = 32 * 1024 * 1024;

// Takes back versions whose save did not happen after all.
void forgetVersions(ProjectDatabase& database, const std::vector<std::int64_t>& ids);

// The earlier versions among a page's recorded ones (newest first): the newest is left out
// when it holds `current`, the page's saved text, and at most kKeptVersions remain.
std::vector<PageVersion> earlierVersions(std::vector<PageVersion> recorded,
                                         const std::optional<PageVersion>& current);

// The version as the editor shows it.
PageDraft draftOf(const PageVersion& version);
PageVersion versionOf(const PageDraft& draft, const QString& savedAt);

// What a look at a page file tells without reading it: a different one means it was written.
struct PageFileStamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;

    bool operator==(const PageFileStamp&) const = default;
};
PageFileStamp pageFileStamp(const QString& folder, const QString& fileName);

// When the page file was last written, as UpdateDate holds times; now when it has none.
QString pageSavedAt(const PageFileStamp& stamp);

} // namespace pkp
