// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "launch_environment.h"

#include <QString>

#include <functional>

class QApplication;

namespace pkp {

class MainWindow;

struct ProgramStart {
    QString executableFolder; // where the module loaded on demand is looked for first
    AppFolders folders;
    int splashMilliseconds = 1000;
    QString commandLineText; // a project named after the program's name
};

// The application's names, language and fonts, the desktop's services and the main window, as
// every start makes them; then the event loop until the program ends. `shown` runs once the
// window is up.
// The program ends when `window` closes, and only then: not whenever no other window is left on
// screen, which is so each time a box closes while the editor runs with the main window hidden.
void endProgramWith(MainWindow& window);

int runProgram(QApplication& app, const ProgramStart& start,
               const std::function<void()>& shown = {});

} // namespace pkp
