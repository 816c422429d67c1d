// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"
#include "staged_file.h"

#include <QString>

#include <functional>

namespace pkp {

// Every function fails with the error text for the user.

// Writes a compacted copy of the closed database `source` to `destination`, which must not
// exist yet. The source is held exclusively meanwhile, so a file in use elsewhere fails.
// The copy is built beside `destination` and takes its name only once it is complete; what
// ended compactions left in that folder is removed first.
Result<void> compactDatabase(const QString& source, const QString& destination);

// What the names of the temporary files beside `path` start with: those of a compaction
// (in place, or into `path` as a new file), a repair and a conversion.
QString compactTempStem(const QString& path);
QString repairTempStem(const QString& path);
QString conversionTempStem(const QString& path);
QString newProjectTempStem(const QString& path);

// Builds the replacement of `path` in a staged file under `stem` (a fresh copy of the template
// first, when `templatePath` is given), has `fill` write it and renames it over `path` with
// its permissions. Callers hold `path` exclusively and have swept the leftovers beside it, so
// nobody writes to it in between and the rename replaces what they read.
Result<void> replaceHeldFile(const QString& path, const QString& stem, const QString& templatePath,
                             const std::function<Result<void>(const QString&)>& fill);

// Removes what interrupted compactions, repairs, conversions and whole-file writes of the
// project at `path` left beside it, and what such runs on any file of its folder left under a
// staged file's name.
// Call it only while holding the project exclusively; files in use are kept.
void removeProjectLeftovers(const QString& path);

// Compacts `path` into a temporary file beside it, then renames the copy over `path` in one
// step. Leftovers of earlier interrupted runs are removed first.
Result<void> compactInPlace(const QString& path);

// Checks the file and, when it is damaged, two pages share a key or a table, index, view or
// trigger is not the template's, rebuilds it from every record that can still be read into a
// fresh copy of the template beside it, with the pages numbered in list order, which then
// replaces it in one step. An intact file is left untouched. A file that is no database or
// cannot be read at all fails.
Result<void> repairDatabase(const QString& path, const QString& templatePath);

// Fills a fresh staged file with the template's bytes.
Result<void> copyTemplateInto(const QString& templatePath, StagedFile& staged);

// Removes a database file this store made, with its journal if one was left.
void removeDatabaseFile(const QString& path);

} // namespace pkp
