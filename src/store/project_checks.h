// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"
#include "sqlite_db.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pkp {

// The longest page list a project holds: a full rewrite numbers the rows 1..n in a
// SortingKey the schema keeps within 16 bits.
inline constexpr std::size_t kMaxPages = 32767;

// The engine's check of the structure of the tables an open reads and every commit writes
// (t_Main, t_Body and their indexes), so opening costs the same however long the history
// grows; a failure points to the repair.
Result<void> passesStructureCheck(Database& db);
// The engine's check of the whole file: the history's tables, the free pages and pages
// claimed twice as well. Run before the history is first touched.
Result<void> passesWholeFileCheck(Database& db);

// Follows the SortingKeys of rows read in key order and refuses the list, with the message
// about the page limit, once one repeats the one before it or lies outside the schema's
// range; the repair numbers such rows anew, so that message points to it.
class SortingKeyCheck {
public:
    Result<void> accept(std::optional<std::int64_t> key);

private:
    std::optional<std::int64_t> last_;
};

} // namespace pkp
