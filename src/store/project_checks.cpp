// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_checks.h"

#include "store_messages.h"
#include "text.h"

namespace pkp {

namespace {

// Turns SQLite's own damage checks, and a range and repeat check on sorting keys fed in one by
// one, into failures whose text ends with the repair hint.
constexpr std::int64_t kLowestKey = -32768;
constexpr std::int64_t kHighestKey = 32767;

Result<void> quickCheck(Database& db, const char* pragma)
{
    Statement check(db, pragma);
    const bool answered = check.step();
    if (answered && check.text(0) == QLatin1String("ok"))
        return {};
    // A step that failed reports the engine's error; a check that ran but found damage gets the
    // general text, not its findings.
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
    return quickCheck(db, "PRAGMA quick_check(1)");
}

Result<void> SortingKeyCheck::accept(std::optional<std::int64_t> key)
{
    // Rows without a key are numbered by the first full rewrite.
    if (!key)
        return {};
    // Only the last accepted key is compared, so equal keys must arrive together: 4, 4 is refused,
    // while 4, 5, 4 passes.
    if (*key < kLowestKey || *key > kHighestKey || key == last_)
        return failure(text(msg::kPageLimit) + QLatin1Char('\n') + text(msg::kRepairHint));
    last_ = key;
    return {};
}

} // namespace pkp
