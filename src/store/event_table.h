// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace pkp {

class Database;

enum class PageEventKind { Added = 1, Updated = 2, Deleted = 3 };

// One line of the site's list of updates.
struct PageEvent {
    QString day; // local date, YYYY-MM-DD
    QString fileName;
    QString title;
    PageEventKind kind = PageEventKind::Updated;

    bool operator==(const PageEvent&) const = default;
};

// Events kept; the index shows far fewer.
inline constexpr int kKeptEvents = 1000;

// The events of the pages (t_Event), kept apart from the history so that they outlive its
// limit of versions. A project made before the table has none until its first event.
class EventTable {
public:
    explicit EventTable(Database& db) : db_(db) {}

    // The newest `count`, newest first.
    Result<std::vector<PageEvent>> latest(int count);
    // Adds `event` inside the caller's transaction. A save of a page already added or saved
    // that day takes the place of that line, so the page stands once, at the top; a page
    // added that day stays added.
    Result<void> recordWithin(const PageEvent& event);
    // The same in a transaction of its own.
    Result<void> record(const PageEvent& event);

private:
    Database& db_;
};

// The definitions the template holds, for projects made before them.
extern const char* const kEventTableSql;
extern const char* const kEventIndexSql;

} // namespace pkp
