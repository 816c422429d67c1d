// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch_environment.h"

#include "app_messages.h"
#include "text.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace pkp {

namespace {

// Guards the opening of the display and finds the program's own files. Between
// beginOpeningDisplay() and endOpeningDisplay() Qt's messages are held back: a fatal one ends the
// program with a readable text, and otherwise they go to the earlier handler afterwards. The two
// calls belong together in that order, as they share the handler and the list. The folder
// functions work apart from this: locateAppFolders() picks the folders and missingAppFiles()
// checks them.
QtMessageHandler previousHandler = nullptr;
// Source file, line and function of the message are not kept, so it is passed on later without
// them.
struct HeldMessage {
    QtMsgType type;
    const char* category; // logging categories live as long as the program
    QString text;
};
QList<HeldMessage> heldMessages;

void holdWhileOpeningDisplay(QtMsgType type, const QMessageLogContext& context,
                             const QString& message)
{
    if (type != QtFatalMsg) {
        heldMessages.append({type, context.category, message});
        return;
    }
    // Qt's fatal message here means no window system could start: it would abort next.
    std::fprintf(stderr, "%s\n", displayUnavailableText().toLocal8Bit().constData());
    std::fflush(stderr);
    // Leaves at once with status 1, without destructors or exit handlers, while Qt is only half
    // started.
    std::_Exit(1);
}

// Takes both "-platform xcb", where the option is a word of its own, and "-platform=xcb". mid(1)
// leaves out the program's name.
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
    // "/usr/bin" with "../share/x" becomes "/usr/share/x". Whether the file is there is not
    // checked here.
    return QDir::cleanPath(beside.absoluteFilePath(installedFolder));
}

} // namespace

// Tells only whether a display is named somewhere, not whether it can be opened.
bool desktopSessionAvailable(const QStringList& arguments)
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || platformArgumentGiven(arguments) ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void beginOpeningDisplay()
{
    heldMessages.clear();
    previousHandler = qInstallMessageHandler(holdWhileOpeningDisplay);
}

void endOpeningDisplay()
{
    // The earlier handler goes back first, so a message logged during the loop cannot be added to
    // the list being walked.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : std::as_const(heldMessages))
        previousHandler(held.type, QMessageLogContext(nullptr, 0, nullptr, held.category),
                        held.text);
    heldMessages.clear();
}

// Names only variables with a value: with DISPLAY=:0 alone the text ends in "DISPLAY=:0)".
QString displayUnavailableText()
{
    QStringList named;
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            named.append(QLatin1String(name) + QLatin1Char('=') + qEnvironmentVariable(name));
    }
    return text(msg::kDisplayUnavailable) + named.join(QStringLiteral(", ")) + QLatin1Char(')');
}

AppFolders locateAppFolders(const QString& executableFolder)
{
    return {folderHolding(executableFolder, QStringLiteral("q_pkphtm.qpa"),
                          QStringLiteral("../share/pokopehtml")),
            folderHolding(executableFolder, QStringLiteral("help.htm"),
                          QStringLiteral("../share/pokopehtml"))};
}

QString executableFolder(const char* argv0)
{
    // On Linux this link leads to the running executable. If it cannot be resolved, argv[0] has to
    // do.
    QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.canonicalFilePath().isEmpty())
        self = QFileInfo(QString::fromLocal8Bit(argv0));
    // Links are resolved, so a program started through a symbolic link looks beside the real file.
    return QFileInfo(self.canonicalFilePath()).absolutePath();
}

QStringList missingAppFiles(const AppFolders& folders)
{
    QStringList missing;
    // README.TXT is expected beside help.htm, which alone decided the document folder.
    const QString files[][2] = {{folders.templateFolder, QStringLiteral("q_pkphtm.qpa")},
                                {folders.documentFolder, QStringLiteral("help.htm")},
                                {folders.documentFolder, QStringLiteral("README.TXT")}};
    for (const auto& [folder, name] : files) {
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo(path).isFile())
            missing.append(path);
    }
    return missing;
}

} // namespace pkp
