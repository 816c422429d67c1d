// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event_table.h"
#include "index_page.h"
#include "result.h"

#include <QDateTime>

namespace pkp {

class ProjectDatabase;

inline constexpr const char* kWhatsNewSetting = "WhatsNew";
inline constexpr const char* kWhatsNewCountSetting = "WhatsNewCount";
inline constexpr const char* kLastUpdatedSetting = "LastUpdated";
inline constexpr int kMinWhatsNew = 1;
inline constexpr int kMaxWhatsNew = 100;

// What the index shows below its list of pages; both off unless the user asks.
struct IndexOptions {
    bool whatsNew = false;
    int count = 10;
    bool lastUpdated = false;

    bool operator==(const IndexOptions&) const = default;
};

IndexOptions indexOptionsOf(ProjectDatabase& database);
Result<void> storeIndexOptions(ProjectDatabase& database, const IndexOptions& options);

// The lines the options ask for, from the newest events; nothing when both are off or the
// events cannot be read.
IndexExtras indexExtrasOf(ProjectDatabase& database);
IndexExtras indexExtrasFrom(const IndexOptions& options, const std::vector<PageEvent>& events);

// The event of a page at local time `at`, recorded inside the caller's transaction.
PageEvent pageEvent(const QString& fileName, const QString& title, PageEventKind kind,
                    const QDateTime& at);

} // namespace pkp
