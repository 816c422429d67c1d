// SPDX-License-Identifier: GPL-3.0-or-later
#include "event_table.h"

#include "sqlite_db.h"

namespace pkp {

// Keeps a short log of page events in the project database, newest last by EventId. The table is
// made by the first recording, so reading has to cope with a project that lacks it. Saves of one
// page on one day are folded into a single row, and each recording ends by trimming the oldest
// rows. record wraps recordWithin in a transaction of its own.
const char* const kEventTableSql = "CREATE TABLE t_Event (\n"
                                   "    EventId  INTEGER PRIMARY KEY,\n"
                                   "    Day      TEXT NOT NULL,\n"
                                   "    FileName TEXT NOT NULL,\n"
                                   "    Title    TEXT,\n"
                                   "    Kind     INTEGER NOT NULL\n"
                                   ")";
const char* const kEventIndexSql = "CREATE INDEX t_Event_FileName ON t_Event (FileName, EventId)";

namespace {

bool isSave(int kind)
{
    return kind == int(PageEventKind::Added) || kind == int(PageEventKind::Updated);
}

Result<void> ran(Database& db, Statement& statement)
{
    if (!statement.run())
        return failure(db.lastError());
    return {};
}

} // namespace

Result<std::vector<PageEvent>> EventTable::latest(int count)
{
    std::vector<PageEvent> events;
    // SQLite takes a negative LIMIT as no limit, so such a count must not reach the query.
    if (count <= 0 || !db_.hasTableOrView("t_Event", "table"))
        return events;
    Statement query(db_, "SELECT Day, FileName, Title, Kind FROM t_Event "
                         "ORDER BY EventId DESC LIMIT ?1");
    query.bind(1, count);
    while (query.step()) {
        // The LIMIT has already counted the rows skipped here, so fewer than count events can come
        // back.
        const int kind = query.integer(3, 0);
        // A row the program never wrote is passed over.
        if (kind < 1 || kind > 3)
            continue;
        events.push_back({query.text(0), query.text(1), query.text(2), PageEventKind(kind)});
    }
    if (query.failed() || !query.ok())
        return failure(db_.lastError());
    return events;
}

Result<void> EventTable::recordWithin(const PageEvent& event)
{
    if (!db_.hasTableOrView("t_Event", "table")) {
        if (Result<void> made = db_.exec(kEventTableSql); !made)
            return made;
        if (Result<void> made = db_.exec(kEventIndexSql); !made)
            return made;
    }
    PageEventKind kind = event.kind;
    if (isSave(int(kind))) {
        Statement last(db_, "SELECT EventId, Day, Kind FROM t_Event WHERE FileName = ?1 "
                            "ORDER BY EventId DESC LIMIT 1");
        last.bind(1, event.fileName);
        // Only the file's newest event is looked at, so a deletion between two saves keeps them
        // apart.
        if (last.step() && last.text(1) == event.day && isSave(last.integer(2, 0))) {
            // A page added and then updated on the same day still reads as added, under the later
            // title.
            if (last.integer(2, 0) == int(PageEventKind::Added))
                kind = PageEventKind::Added;
            Statement remove(db_, "DELETE FROM t_Event WHERE EventId = ?1");
            remove.bind(1, last.int64(0));
            if (Result<void> removed = ran(db_, remove); !removed)
                return removed;
        } else if (last.failed()) {
            return failure(db_.lastError());
        }
    }
    Statement insert(db_,
                     "INSERT INTO t_Event (Day, FileName, Title, Kind) VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, event.day);
    insert.bind(2, event.fileName);
    insert.bind(3, event.title);
    insert.bind(4, int(kind));
    if (Result<void> added = ran(db_, insert); !added)
        return added;
    // The subquery finds the oldest row to keep. If three were kept of ids 4, 5, 7 and 9, offset 2
    // gives 5 and only 4 goes. With fewer rows it yields NULL, and nothing is deleted.
    Statement trim(db_, "DELETE FROM t_Event WHERE EventId < (SELECT EventId FROM t_Event "
                        "ORDER BY EventId DESC LIMIT 1 OFFSET ?1)");
    trim.bind(1, kKeptEvents - 1);
    return ran(db_, trim);
}

Result<void> EventTable::record(const PageEvent& event)
{
    // Folding deletes the old row before inserting its successor, so both must be committed
    // together.
    Transaction transaction(db_);
    if (!transaction.begun())
        return failure(db_.lastError());
    if (Result<void> added = recordWithin(event); !added)
        return added;
    return transaction.commit();
}

} // namespace pkp
