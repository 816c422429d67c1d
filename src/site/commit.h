#pragma once

#include "project_types.h"

#include <QString>

namespace pkp {

class ProjectDatabase;

// What a commit of the main window came to. A refusal stores and writes nothing;
// otherwise the window takes `trimmed` back into its three boxes.
struct CommitResult {
    bool accepted = true;
    QString refusal;    // the warning for the first field that failed
    QString storeError; // the project file could not be written
    QString indexError; // index.htm could not be written
    MainPageState trimmed;
};

// Validates the three fields, stores the state into the open project and rewrites
// index.htm. `hasPageRows` is false before any project was loaded: then nothing is
// stored or written. A null or closed database stores nothing and writes nothing.
CommitResult commitMainPage(ProjectDatabase* database, const MainPageState& state,
                            bool hasPageRows);

} // namespace pkp
