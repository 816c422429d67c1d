// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_messages.h"
#include "command_line.h"
#include "launch_environment.h"
#include "program.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {

// The text after the program's name, as one text.
QString commandLineText(const QStringList& arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered on the terminal, with no window and no desktop needed.
    if (const std::optional<int> status = pkp::answerCommandLine(argumentList(argc, argv)))
        return *status;
    // Said before anything else, so a broken install shows without a desktop too.
    const QString executableFolder = pkp::executableFolder(argv[0]);
    const pkp::AppFolders folders = pkp::locateAppFolders(executableFolder);
    for (const QString& missing : pkp::missingAppFiles(folders))
        std::fprintf(stderr, "%s%s\n", pkp::msg::kAppFileMissing,
                     missing.toLocal8Bit().constData());
    // Qt would abort without a display; say what is missing instead.
    if (!pkp::desktopSessionAvailable(argumentList(argc, argv))) {
        std::fprintf(stderr, "%s\n", pkp::msg::kNeedsDesktop);
        return 1;
    }
    pkp::beginOpeningDisplay();
    QApplication app(argc, argv);
    pkp::endOpeningDisplay();
    return pkp::runProgram(
        app, {executableFolder, folders, 1000, commandLineText(QCoreApplication::arguments())});
}
