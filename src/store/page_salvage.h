#pragma once

#include "result.h"
#include "sqlite_db.h"

namespace pkp {

// Copies every t_Body record of the damaged `old` that can still be read into `fresh`, in
// rowid order, with keys and colours the schema forbids made ones it allows. Past a spot it cannot read it looks for
// the next readable row in steps that double, so the work grows with the file's size, never
// with the rowids a damaged page or index names.
Result<void> copyReadablePages(Database& old, Database& fresh);

} // namespace pkp
