// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_changes.h"
#include "project_types.h"
#include "result.h"
#include "sqlite_db.h"

#include <optional>
#include <span>
#include <vector>

namespace pkp {

// t_Body kept equal to the page list: rows 1..n with SortingKey 1..n in list order, exactly
// what a full rewrite stores. While the rows last stored are known, only what changed is
// written: changed rows by key, and a run of rows put in or taken out with one statement
// that renumbers the rows behind it. Whenever they are not known, it rewrites every row.
class PageTable {
public:
    explicit PageTable(Database& db);
    ~PageTable();
    PageTable(const PageTable&) = delete;
    PageTable& operator=(const PageTable&) = delete;

    // The rows as just read, when they are what a full rewrite would have stored.
    void knowStored(std::vector<PageRow> rows);
    // After a failed transaction, or on opening another file: the next store rewrites every row.
    void forget();
    // Forgets, and lets the prepared statements go before their connection closes.
    void release();
    bool knowsStored() const { return stored_.has_value(); }
    // The changes of the list the stores come from: rows they show alike go uncompared.
    void followChanges(const PageChangeLog* changes) { changes_ = changes; }

    // Runs inside the caller's transaction; the caller forgets when that fails.
    Result<void> store(std::span<const PageRow> pages);

private:
    struct Plan;
    Plan planFor(std::span<const PageRow> pages) const;
    Result<void> rewriteAll(std::span<const PageRow> pages);
    Result<void> apply(const Plan& plan, std::span<const PageRow> pages);
    Result<void> shiftKeys(int after, int by);
    Result<void> deleteKeys(int after, int count);
    Result<void> insertRow(int key, const PageRow& row);
    Result<void> updateRow(int key, const PageRow& row);
    Result<void> ran(Statement& statement);
    // Runs a statement that takes a row as ?1 key, ?2 title, ?3 file name, ?4 colour.
    Result<void> ranWithRow(Statement& statement, int key, const PageRow& row);
    Statement& prepared(std::optional<Statement>& slot, const char* sql);

    // Rows at both ends that are known alike without comparing them.
    PageChangeLog::Span knownAlike(std::span<const PageRow> pages) const;
    void remember(std::span<const PageRow> pages);

    Database& db_;
    std::optional<std::vector<PageRow>> stored_;
    const PageChangeLog* changes_ = nullptr;
    std::optional<std::uint64_t> storedRevision_; // the list's revision stored_ holds
    std::optional<Statement> insert_;
    std::optional<Statement> update_;
    std::optional<Statement> shift_;
    std::optional<Statement> delete_;
};

} // namespace pkp
