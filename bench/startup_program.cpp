// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up without the splash's wait: what main() runs once the application
// object is made, with the program's files from the build's bin/, then the event loop's first
// turn ends it.
#include "launch_environment.h"
#include "program.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString bin =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin"));
    return pkp::runProgram(app, {QDir::cleanPath(bin), pkp::locateAppFolders(bin), 0, {}},
                           [&app] { QTimer::singleShot(0, &app, &QCoreApplication::quit); });
}
