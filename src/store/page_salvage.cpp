// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_salvage.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace pkp {

namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kHighestKey = 32767;

// How far past the last row seen a repair keeps probing when the table's end is unreadable.
constexpr std::int64_t kProbeMargin = 32768;

// A key or colour the schema forbids would cost the page: the key becomes null (the first
// full rewrite numbers the row) and the colour scheme 1, as a colour out of range shows.
constexpr const char* kWriteRow =
    "INSERT INTO t_Body (SortingKey, SubTitle, FileName, Color) VALUES ("
    "CASE WHEN ?1 BETWEEN -32768 AND 32767 THEN ?1 END, ?2, ?3, "
    "CASE WHEN ?4 IS NULL OR ?4 BETWEEN -32768 AND 32767 THEN ?4 ELSE 1 END)";

// Rowids as unsigned offsets, so distances across zero and up to the extremes never overflow.
std::uint64_t distance(std::int64_t from, std::int64_t to)
{
    return std::uint64_t(to) - std::uint64_t(from);
}

std::int64_t advanced(std::int64_t from, std::uint64_t by)
{
    return std::int64_t(std::uint64_t(from) + by);
}

class PageSalvage {
public:
    PageSalvage(Database& old, Database& fresh)
        : old_(old), fresh_(fresh),
          scan_(old, "SELECT rowid, SortingKey, SubTitle, FileName, Color FROM t_Body "
                     "WHERE rowid >= ?1 ORDER BY rowid"),
          write_(fresh, kWriteRow)
    {
    }

    Result<void> run();

private:
    enum class Outcome { End, Broken, WriteFailed };

    void readBounds();
    std::int64_t limit() const
    {
        if (endKnown_)
            return highest_;
        return highest_ > kHighest - kProbeMargin ? kHighest : highest_ + kProbeMargin;
    }
    bool believable(std::int64_t rowid, std::int64_t from) const
    {
        return rowid >= from && rowid <= limit();
    }
    Outcome copyFrom(std::int64_t& next);
    bool readsFrom(std::int64_t start);
    std::int64_t nextProbe(std::int64_t failed, std::uint64_t step) const;
    std::optional<std::int64_t> nextReadableStart(std::int64_t unreadable);

    Database& old_;
    Database& fresh_;
    Statement scan_;
    Statement write_;
    std::vector<std::int64_t> indexed_; // the rowids the index names, sorted
    std::int64_t highest_ = 0;
    bool endKnown_ = false;
};

// The table's own end when it can be read, else a margin beyond the rows seen in the table
// or its index; the index's rowids are also the places tried first past an unreadable page.
void PageSalvage::readBounds()
{
    Statement last(old_, "SELECT max(rowid) FROM t_Body");
    if (last.step()) {
        endKnown_ = true;
        highest_ = std::max(highest_, last.int64(0));
    }
    Statement indexed(old_, "SELECT rowid FROM t_Body INDEXED BY t_Body_SortingKey");
    while (indexed.step())
        indexed_.push_back(indexed.int64(0));
    std::sort(indexed_.begin(), indexed_.end());
    if (!indexed_.empty())
        highest_ = std::max(highest_, indexed_.back());
}

Result<void> PageSalvage::run()
{
    if (!scan_.ok())
        return failure(old_.lastError());
    if (!write_.ok())
        return failure(fresh_.lastError());
    readBounds();
    std::int64_t next = kLowest; // the lowest rowid not yet read
    for (;;) {
        const Outcome outcome = copyFrom(next);
        if (outcome == Outcome::WriteFailed)
            return failure(fresh_.lastError());
        if (outcome == Outcome::End)
            return {};
        const std::optional<std::int64_t> resume = nextReadableStart(next);
        if (!resume)
            return {};
        next = *resume;
    }
}

// Copies rows from `next` on until the table ends or a spot cannot be read; `next` follows.
PageSalvage::Outcome PageSalvage::copyFrom(std::int64_t& next)
{
    scan_.reset();
    scan_.bind(1, next);
    while (scan_.step()) {
        const std::int64_t rowid = scan_.int64(0);
        // Out of order, or beyond the table's known end: the page lies.
        if (!believable(rowid, next))
            return Outcome::Broken;
        write_.reset();
        for (int column = 1; column <= 4; ++column)
            write_.bindValueOf(column, scan_, column);
        if (!write_.run() && !write_.refusedByConstraint())
            return Outcome::WriteFailed;
        highest_ = std::max(highest_, rowid);
        if (rowid == kHighest)
            return Outcome::End;
        next = rowid + 1;
    }
    return scan_.failed() ? Outcome::Broken : Outcome::End;
}

// Whether a scan starting at `start` reads its first row, or finds none left, without error.
bool PageSalvage::readsFrom(std::int64_t start)
{
    scan_.reset();
    scan_.bind(1, start);
    if (scan_.step())
        return believable(scan_.int64(0), start);
    return !scan_.failed();
}

// `step` past `failed`, but never beyond the limit nor past the next rowid the index names.
std::int64_t PageSalvage::nextProbe(std::int64_t failed, std::uint64_t step) const
{
    std::int64_t probe = advanced(failed, std::min(step, distance(failed, limit())));
    const auto known = std::upper_bound(indexed_.begin(), indexed_.end(), failed);
    if (known != indexed_.end())
        probe = std::min(probe, *known);
    return probe;
}

// The lowest start past `unreadable` that reads: found in doubling steps, then narrowed
// down by halving, so each bad spot costs a few dozen probes whatever rowids lie around it.
std::optional<std::int64_t> PageSalvage::nextReadableStart(std::int64_t unreadable)
{
    std::int64_t failed = unreadable;
    std::uint64_t step = 1;
    std::int64_t found = failed;
    for (;;) {
        if (failed >= limit())
            return std::nullopt;
        found = nextProbe(failed, step);
        if (readsFrom(found))
            break;
        failed = found;
        step = step > (std::numeric_limits<std::uint64_t>::max() >> 1) ? step : step * 2;
    }
    while (distance(failed, found) > 1) {
        const std::int64_t middle = advanced(failed, distance(failed, found) / 2);
        if (readsFrom(middle))
            found = middle;
        else
            failed = middle;
    }
    return found;
}

} // namespace

Result<void> copyReadablePages(Database& old, Database& fresh)
{
    PageSalvage salvage(old, fresh);
    return salvage.run();
}

bool sortingKeysRepeat(Database& db)
{
    // Counting the distinct keys walks the index once, comparing each key with the one
    // before; a grouping would count every key apart.
    Statement repeated(db, "SELECT (SELECT count(*) FROM (SELECT DISTINCT SortingKey FROM "
                           "t_Body WHERE SortingKey IS NOT NULL)) < (SELECT count(SortingKey) "
                           "FROM t_Body)");
    return repeated.step() && repeated.integer(0, 0) == 1;
}

Result<void> numberPagesInListOrder(Database& fresh)
{
    Statement count(fresh, "SELECT count(*) FROM t_Body");
    if (!count.step())
        return failure(fresh.lastError());
    if (count.int64(0) > kHighestKey)
        return {};
    // The order q_Body reads them in, with the rows of one key in the order they were copied.
    const Result<void> numbered = fresh.exec(
        "UPDATE t_Body SET SortingKey = listed.position FROM (SELECT rowid AS row, "
        "row_number() OVER (ORDER BY SortingKey, rowid) AS position FROM t_Body) AS listed "
        "WHERE listed.row = t_Body.rowid");
    return numbered;
}

} // namespace pkp
