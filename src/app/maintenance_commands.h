#pragma once

#include <QString>

class QWidget;

namespace pkp {

class CommonDialog;
class Prompter;

// File > "最適化": asks, chooses a source and a destination (which may be the source itself)
// in the window's file dialog and compacts the closed project file.
void runCompactCommand(Prompter& prompter, CommonDialog& dialog, QWidget* window);

// File > "修復": asks, chooses a project file and repairs it in place from `templatePath`.
void runRepairCommand(Prompter& prompter, CommonDialog& dialog, const QString& templatePath,
                      QWidget* window);

} // namespace pkp
