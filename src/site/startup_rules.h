// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "version_stamp.h"

#include <QString>

#include <optional>

namespace pkp {

// The project file named on the command line: quotes removed, ".qph" in any case,
// a relative name taken against the current directory. nullopt: a bad name.
struct CommandLineFile {
    bool given = false;
    std::optional<QString> path;
};
CommandLineFile projectFromCommandLine(const QString& text);

class Prompter;
// The project named on the command line to open at start-up; a bad name is told, none is quiet.
std::optional<QString> projectToOpenAtStart(const QString& commandLineText, Prompter& prompter);

// "ぽこぺHTML v" + the version formatted "#0.00".
QString aboutTitle();

} // namespace pkp
