// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

namespace pkp {

class Database;

// Copies the page history, the bin and the template's other tables beside the page records
// from `from` into `to` (a fresh template copy), row for row with their numbers, in the
// columns both have. A file without the tables has nothing to copy.
// Conversion: every row, or a failure.
Result<void> copyHistoryTables(Database& from, Database& to);
// Repair: every row that can still be read; an unreadable spot is passed over, further each
// time it stays unreadable, so the copy ends whatever numbers a damaged file names.
Result<void> copyReadableHistory(Database& from, Database& to);

} // namespace pkp
