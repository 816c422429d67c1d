// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commit.h"
#include "history_tables.h"
#include "result.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace pkp {

class PageList;
class ProjectDatabase;

// Runs the main window's commit of the page list as it stands, with `alongside` stored in
// the same transaction.
using CommitRunner = std::function<CommitResult(const std::function<Result<void>()>& alongside)>;

// Deletes the page in row `row` (1 or more) into the bin: its row and the whole of its page
// file go into the bin in the commit that takes the row out of the list, and the file is
// removed only once that commit has stored them. When the commit does not store them, the
// row is put back and the file stays. A failure (the file cannot be read) changes nothing;
// otherwise the value is the commit's outcome, for the window to show as it shows any.
Result<CommitResult> deletePageIntoBin(ProjectDatabase& database, PageList& pages, int row,
                                       const CommitRunner& commit);

// Puts the bin's entry `id` back as a listed page in row 1, selected: under its old file name
// when no page of the list holds it, no other file stands there and the name is one an open
// keeps as it is, otherwise under the next free number, its file written byte for byte as it was
// deleted. Refused at the page ceiling.
Result<CommitResult> restoreFromBin(ProjectDatabase& database, PageList& pages, std::int64_t id,
                                    const CommitRunner& commit);

// The colour a restored page gets: the entry's own, or scheme 1 when it is out of range, and
// the message that says so (empty when the entry's own stands).
int restoredColor(const BinEntry& entry);
QString restoredColorNotice(const BinEntry& entry);

// Removes the entry and its versions from the bin for good.
Result<void> purgeFromBin(ProjectDatabase& database, std::int64_t id);

// What the bin's list shows of an entry: the first line of its page text.
QString firstTextLine(const BinEntry& entry);

} // namespace pkp
