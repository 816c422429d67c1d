#pragma once

#include "result.h"

#include <QString>

namespace pkp {

// Every function fails with the error text for the user.

// Writes a compacted copy of the closed database `source` to `destination`, which must not
// exist yet. The source is held exclusively meanwhile, so a file in use elsewhere fails.
Result<void> compactDatabase(const QString& source, const QString& destination);

// The temporary file of an in-place compaction: the whole path with "#condqphfiletemp#".
QString compactTempPath(const QString& path);

// Compacts `path` into compactTempPath(path), then renames the copy over `path` in one step.
// A temporary file left from an earlier attempt makes it fail without touching anything.
Result<void> compactInPlace(const QString& path);

// The file that a repair builds beside `path` before it takes the original's place.
QString repairTempPath(const QString& path);

// Checks the file and, when it is damaged, rebuilds it from every record that can still be
// read into a fresh copy of the template, which then replaces it in one step. An intact file
// is left untouched. A file that is no database or cannot be read at all fails.
Result<void> repairDatabase(const QString& path, const QString& templatePath);

// Renames `from` over `to` in one step (an existing `to` is replaced, never deleted first).
Result<void> replaceFile(const QString& from, const QString& to);

// Copies the template to `destination` (which must not exist) as a writable file.
Result<void> copyTemplate(const QString& templatePath, const QString& destination);

// Removes a database file this store made, with its journal if one was left.
void removeDatabaseFile(const QString& path);

} // namespace pkp
