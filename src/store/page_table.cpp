// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_table.h"

#include "sqlite_db.h"

#include <algorithm>

namespace pkp {

// How the stored rows become the page list: `moved` rows put in (positive) or taken out
// (negative) at `at`, the rows behind renumbered, then the rows in `changed` written over.
struct PageTable::Plan {
    bool rewrite = false;
    int at = 0;
    int moved = 0;
    std::vector<int> changed; // list positions, 0-based
};

namespace {

bool sameRow(const PageRow& a, const PageRow& b)
{
    return a.color == b.color && sameText(a.fileName, b.fileName) && sameText(a.title, b.title);
}

} // namespace

PageTable::PageTable(Database& db) : db_(db) {}

PageTable::~PageTable() = default;

void PageTable::knowStored(std::vector<PageRow> rows)
{
    stored_ = std::move(rows);
    storedRevision_.reset();
}

void PageTable::forget()
{
    stored_.reset();
    storedRevision_.reset();
}

void PageTable::release()
{
    stored_.reset();
    storedRevision_.reset();
    insert_.reset();
    update_.reset();
    shift_.reset();
    delete_.reset();
}

Statement& PageTable::prepared(std::optional<Statement>& slot, const char* sql)
{
    if (!slot)
        slot.emplace(db_, sql);
    slot->reset();
    return *slot;
}

Result<void> PageTable::ran(Statement& statement)
{
    if (!statement.run())
        return failure(db_.lastError());
    return {};
}

PageChangeLog::Span PageTable::knownAlike(std::span<const PageRow> pages) const
{
    if (!changes_ || !storedRevision_ || !changes_->covers(pages))
        return {0, 0};
    return changes_->since(*storedRevision_).value_or(PageChangeLog::Span{0, 0});
}

void PageTable::remember(std::span<const PageRow> pages)
{
    if (changes_ && changes_->covers(pages))
        storedRevision_ = changes_->revision();
    else
        storedRevision_.reset();
}

PageTable::Plan PageTable::planFor(std::span<const PageRow> pages) const
{
    Plan plan;
    if (!stored_) {
        plan.rewrite = true;
        return plan;
    }
    const std::vector<PageRow>& old = *stored_;
    const int m = int(old.size());
    const int n = int(pages.size());
    const int common = std::min(m, n);
    const PageChangeLog::Span alike = knownAlike(pages);
    int prefix = std::min(alike.head, common);
    while (prefix < common && sameRow(old[std::size_t(prefix)], pages[std::size_t(prefix)]))
        ++prefix;
    int suffix = std::min(alike.tail, common - prefix);
    while (suffix < common - prefix &&
           sameRow(old[std::size_t(m - 1 - suffix)], pages[std::size_t(n - 1 - suffix)]))
        ++suffix;
    plan.at = prefix;
    plan.moved = n - m;
    // After the rows put in or taken out at `prefix`, position i holds the old row i - moved.
    const int firstShifted = prefix + std::max(plan.moved, 0);
    for (int i = firstShifted; i < n - suffix; ++i) {
        if (!sameRow(old[std::size_t(i - plan.moved)], pages[std::size_t(i)]))
            plan.changed.push_back(i);
    }
    // Past a quarter of the list, one rewrite costs less than that many single updates.
    if (int(plan.changed.size()) > std::max(16, n / 4))
        plan.rewrite = true;
    return plan;
}

Result<void> PageTable::store(std::span<const PageRow> pages)
{
    const Plan plan = planFor(pages);
    const Result<void> stored = plan.rewrite ? rewriteAll(pages) : apply(plan, pages);
    if (!stored)
        forget();
    else
        remember(pages);
    return stored;
}

Result<void> PageTable::rewriteAll(std::span<const PageRow> pages)
{
    stored_.reset();
    if (!db_.exec("DELETE FROM t_Body"))
        return failure(db_.lastError());
    int key = 0;
    for (const PageRow& page : pages) {
        if (const Result<void> inserted = insertRow(++key, page); !inserted)
            return inserted;
    }
    stored_.emplace(pages.begin(), pages.end());
    return {};
}

Result<void> PageTable::apply(const Plan& plan, std::span<const PageRow> pages)
{
    std::vector<PageRow>& old = *stored_;
    if (plan.moved < 0) {
        const int count = -plan.moved;
        if (const auto deleted = deleteKeys(plan.at, count); !deleted)
            return deleted;
        if (const auto shifted = shiftKeys(plan.at + count, plan.moved); !shifted)
            return shifted;
        old.erase(old.begin() + plan.at, old.begin() + plan.at + count);
    } else if (plan.moved > 0) {
        if (const auto shifted = shiftKeys(plan.at, plan.moved); !shifted)
            return shifted;
        for (int i = plan.at; i < plan.at + plan.moved; ++i) {
            if (const auto inserted = insertRow(i + 1, pages[std::size_t(i)]); !inserted)
                return inserted;
        }
        old.insert(old.begin() + plan.at, pages.begin() + plan.at,
                   pages.begin() + plan.at + plan.moved);
    }
    for (int i : plan.changed) {
        if (const auto updated = updateRow(i + 1, pages[std::size_t(i)]); !updated)
            return updated;
        old[std::size_t(i)] = pages[std::size_t(i)];
    }
    return {};
}

Result<void> PageTable::shiftKeys(int after, int by)
{
    // One statement for the whole run; the keys stay within 1..n row by row, so the
    // 16-bit check holds at every step, and the index on SortingKey is kept by the engine.
    if (after >= int(stored_->size()))
        return {};
    Statement& shift =
        prepared(shift_, "UPDATE t_Body SET SortingKey = SortingKey + ?1 WHERE SortingKey > ?2");
    shift.bind(1, by);
    shift.bind(2, after);
    return ran(shift);
}

Result<void> PageTable::deleteKeys(int after, int count)
{
    Statement& remove =
        prepared(delete_, "DELETE FROM t_Body WHERE SortingKey > ?1 AND SortingKey <= ?2");
    remove.bind(1, after);
    remove.bind(2, after + count);
    return ran(remove);
}

Result<void> PageTable::insertRow(int key, const PageRow& row)
{
    // Straight into t_Body: the same rows q_Body's trigger would add, without its per-row cost.
    return ranWithRow(prepared(insert_, "INSERT INTO t_Body (SortingKey, SubTitle, FileName, "
                                        "Color) VALUES (?1, ?2, ?3, ?4)"),
                      key, row);
}

Result<void> PageTable::updateRow(int key, const PageRow& row)
{
    return ranWithRow(prepared(update_, "UPDATE t_Body SET SubTitle = ?2, FileName = ?3, "
                                        "Color = ?4 WHERE SortingKey = ?1"),
                      key, row);
}

Result<void> PageTable::ranWithRow(Statement& statement, int key, const PageRow& row)
{
    // Bound without a copy; the bytes live until the row is stepped.
    const QByteArray title = row.title.toUtf8();
    const QByteArray fileName = row.fileName.toUtf8();
    statement.bind(1, key);
    statement.bindUtf8(2, title);
    statement.bindUtf8(3, fileName);
    statement.bind(4, row.color);
    return ran(statement);
}

} // namespace pkp
