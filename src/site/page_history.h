// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history_tables.h"
#include "result.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace pkp {

class ProjectDatabase;
struct PageDraft;

// How many earlier versions each page keeps; older ones go as new ones come.
inline constexpr int kKeptVersions = 50;

// Records `replaced`, the page as the editor last showed it, as the newest earlier version
// of the page in `fileName`, in a transaction of its own and before the new text replaces
// it. Nothing is recorded for a page that had no text, nor when `replaced` is what
// `saving` or the newest recorded version already holds. The value is the new version's id.
Result<std::optional<std::int64_t>> recordReplacedVersion(ProjectDatabase& database,
                                                          const QString& fileName,
                                                          const PageVersion& replaced,
                                                          const PageDraft& saving);

// Takes back a version whose save did not happen after all.
void forgetVersion(ProjectDatabase& database, std::int64_t id);

// The version as the editor shows it.
PageDraft draftOf(const PageVersion& version);
PageVersion versionOf(const PageDraft& draft, const QString& savedAt);

// When the page file was last written, as UpdateDate holds times; now when it has none.
QString pageSavedAt(const QString& folder, const QString& fileName);

} // namespace pkp
