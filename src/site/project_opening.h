// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project_types.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace pkp {

class Prompter;
class ProjectDatabase;

// Marks a slow step (true as it begins, false as it ends), so that the window can show a busy
// cursor meanwhile; never around a question.
using BusyHook = std::function<void(bool)>;

// The records of a project opened for editing, for the window to show.
struct LoadedProject {
    MainRecord record;
    std::vector<PageRow> pages;
};

struct OpenOutcome {
    bool tablesOpened = false;           // the file opened as a project: a recent file now
    std::optional<LoadedProject> loaded; // set when the project is open for editing
};

// Opens `path` for editing as File > open does: the file is checked, a file of another version
// is asked about (an older one converted on Yes, then left closed), its location stamped and its
// records read whole; a link is opened at the file it names. Every refusal is told through
// `prompter`; then nothing is left open, except after "file not found", which leaves the
// database as it was.
OpenOutcome openProjectFile(ProjectDatabase& database, Prompter& prompter, const QString& path,
                            const QString& templatePath, const BusyHook& busy = {});

// Runs `busy` around one slow step.
class BusyStep {
public:
    explicit BusyStep(const BusyHook& busy);
    ~BusyStep();
    BusyStep(const BusyStep&) = delete;
    BusyStep& operator=(const BusyStep&) = delete;

private:
    const BusyHook& busy_;
};

} // namespace pkp
