// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_checks.h"

#include "store_messages.h"
#include "template_schema.h"
#include "text.h"

#include <set>
#include <tuple>

namespace pkp {

namespace {

using SchemaEntry = std::tuple<QString, QString, QString, QString>;
using SchemaEntries = std::set<SchemaEntry>;

// View names match without regard to case, as the engine resolves them, so a view stored as Q_BODY
// is compared too. Views under other names are not selected and so never refuse a file.
constexpr const char* kQueriesAndTriggers =
    "SELECT type, name, tbl_name, sql FROM sqlite_master "
    "WHERE type = 'trigger' OR (type = 'view' AND name = 'q_Body' COLLATE NOCASE)";

constexpr std::int64_t kLowestKey = -32768;
constexpr std::int64_t kHighestKey = 32767;

std::optional<SchemaEntries> queriesAndTriggers(Database& db)
{
    Statement query(db, kQueriesAndTriggers);
    SchemaEntries entries;
    while (query.step())
        entries.insert({query.text(0), query.text(1), query.text(2), query.text(3)});
    // The loop also ends when a row cannot be read. A partial set must not pass for the whole, or
    // an entry not reached would go uncompared.
    if (query.failed())
        return std::nullopt;
    return entries;
}

// Built once from the schema text in a database of its own, so the texts compare as the
// engine stores them.
const SchemaEntries& templateQueriesAndTriggers()
{
    static const SchemaEntries entries = [] {
        Database scratch;
        // If the schema cannot be built the set stays empty for the rest of the run, and a file
        // with any selected entry is refused rather than accepted unchecked.
        if (!scratch.openForCreate(QStringLiteral(":memory:")) || !scratch.exec(kTemplateSchema))
            return SchemaEntries{};
        return queriesAndTriggers(scratch).value_or(SchemaEntries{});
    }();
    return entries;
}

} // namespace

Result<void> matchesTemplateQueries(Database& db)
{
    const std::optional<SchemaEntries> entries = queriesAndTriggers(db);
    if (!entries)
        return failure(db.lastError());
    const SchemaEntries& expected = templateQueriesAndTriggers();
    // All four columns must match, so a trigger with a template's name but different SQL is
    // refused.
    for (const SchemaEntry& entry : *entries) {
        if (!expected.count(entry))
            return failure(text(msg::kForeignQueries));
    }
    return {};
}

namespace {

Result<void> quickCheck(Database& db, const char* pragma)
{
    Statement check(db, pragma);
    // A sound result is a single row reading "ok"; otherwise the first row already describes a
    // problem.
    const bool answered = check.step();
    if (answered && check.text(0) == QLatin1String("ok"))
        return {};
    const QString reason = check.failed() ? db.lastError() : text(msg::kDamaged);
    return failure(reason + QLatin1Char('\n') + text(msg::kRepairHint));
}

} // namespace

Result<void> passesStructureCheck(Database& db)
{
    if (Result<void> settings = quickCheck(db, "PRAGMA quick_check(t_Main)"); !settings)
        return settings;
    return quickCheck(db, "PRAGMA quick_check(t_Body)");
}

Result<void> passesWholeFileCheck(Database& db)
{
    // The 1 limits how many problems are reported, not how much is checked.
    return quickCheck(db, "PRAGMA quick_check(1)");
}

Result<void> SortingKeyCheck::accept(std::optional<std::int64_t> key)
{
    // Rows without a key are numbered by the first full rewrite.
    if (!key)
        return {};
    // An empty last_ equals no key, so the first key passes this test; with 1, 2, 2 the third is
    // refused.
    if (*key < kLowestKey || *key > kHighestKey || key == last_)
        return failure(text(msg::kPageLimit) + QLatin1Char('\n') + text(msg::kRepairHint));
    last_ = key;
    return {};
}

} // namespace pkp
