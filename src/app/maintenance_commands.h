// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace pkp {

class FileDialog;
class Prompter;

// File > "最適化": asks, chooses a source and a destination (which may be the source itself)
// in the window's file dialog and compacts the closed project file.
void runCompactCommand(Prompter& prompter, FileDialog& dialog);

// File > "修復": asks, chooses a project file and repairs it in place from `templatePath`.
void runRepairCommand(Prompter& prompter, FileDialog& dialog, const QString& templatePath);

} // namespace pkp
