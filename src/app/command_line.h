// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pkp {

// What the command line asks for: the program itself, or an answer on the terminal.
enum class CommandLineRequest { Start, Help, Version, UnknownOption };

// Only the first argument after the program's name can be an option; anything else is
// the project's name. `arguments` holds argv.
CommandLineRequest commandLineRequest(const QStringList& arguments);

// The texts of those answers, each ending in a line break.
QString helpText();
QString versionLine();
QString refusalText(const QString& option);

// Answers --help and --version on standard output (status 0) and refuses any other option
// on standard error (status 2); nullopt when the program is to start.
std::optional<int> answerCommandLine(const QStringList& arguments);

} // namespace pkp
