// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project_types.h"
#include "result.h"

#include <QString>

#include <functional>
#include <span>

namespace pkp {

class IndexPageWriter;
class ProjectDatabase;

// What a commit of the main window came to. A refusal stores and writes nothing;
// otherwise the window takes `trimmed` back into its three boxes. Storing and publishing
// are separate steps that each run and fail on their own, so each has its own result.
struct CommitResult {
    QString refusal; // the warning for the first field that failed
    MainPageState trimmed;
    Result<void> stored;  // the project file
    Result<void> indexed; // index.htm

    bool accepted() const { return refusal.isEmpty(); }
};

// Validates the three fields, stores them and the pages (rows 1..n of the list, taken
// where they lie) into the open project and rewrites index.htm. `hasPageRows` is false
// before any project was loaded: then nothing is stored or written. A null or closed
// database stores nothing and writes nothing. The pages of `fields` are not looked at.
// `alongside`, when given, is stored in the same transaction as the records. `index` is the
// open project's writer of index.htm; without one the page is built afresh.
CommitResult commitMainPage(ProjectDatabase* database, const MainPageState& fields,
                            std::span<const PageRow> pages, bool hasPageRows,
                            const std::function<Result<void>()>& alongside = {},
                            IndexPageWriter* index = nullptr);
CommitResult commitMainPage(ProjectDatabase* database, const MainPageState& state,
                            bool hasPageRows);

// index.htm from the fields as last stored and `pages`, for a change the main window did not
// commit itself (a page saved in the editor changing the list of updates).
Result<void> writeIndexFromStore(ProjectDatabase& database, std::span<const PageRow> pages);

} // namespace pkp
