#include "launch_environment.h"

#include <QDir>
#include <QFileInfo>

namespace pkp {

namespace {

bool platformArgumentGiven(const QStringList& arguments)
{
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform") ||
            argument.startsWith(QLatin1String("-platform=")) ||
            argument.startsWith(QLatin1String("--platform=")))
            return true;
    }
    return false;
}

// The build tree keeps every file beside the executable; an install keeps them under share/.
QString folderHolding(const QString& executableFolder, const QString& file,
                      const QString& installedFolder)
{
    const QDir beside(executableFolder);
    if (QFileInfo::exists(beside.filePath(file)))
        return QDir::cleanPath(beside.absolutePath());
    return QDir::cleanPath(beside.absoluteFilePath(installedFolder));
}

} // namespace

bool desktopSessionAvailable(const QStringList& arguments)
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || platformArgumentGiven(arguments) ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

AppFolders locateAppFolders(const QString& executableFolder)
{
    return {folderHolding(executableFolder, QStringLiteral("q_pkphtm.qpa"),
                          QStringLiteral("../share/pokopehtml")),
            folderHolding(executableFolder, QStringLiteral("help.htm"),
                          QStringLiteral("../share/doc/pokopehtml"))};
}

} // namespace pkp
