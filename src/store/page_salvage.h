// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"
#include "sqlite_db.h"

namespace pkp {

// Copies every t_Body record of the damaged `old` that can still be read into `fresh`, in
// rowid order, with keys and colours the schema forbids made ones it allows. Past a spot it cannot
// read it looks for the next readable row in steps that double, so the work grows with the file's
// size, never with the rowids a damaged page or index names.
Result<void> copyReadablePages(Database& old, Database& fresh);

// True when two pages share a SortingKey: the file is sound, but opening refuses it.
bool sortingKeysRepeat(Database& db);

// Gives the copied pages the keys 1..n in the order the page list shows them, as a full
// rewrite would; a list longer than the keys allow keeps its keys.
Result<void> numberPagesInListOrder(Database& fresh);

} // namespace pkp
