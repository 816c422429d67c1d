// SPDX-License-Identifier: GPL-3.0-or-later
#include "launch_environment.h"

#include "app_messages.h"
#include "text.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace pkp {

namespace {

// Guards the moment the display is opened and finds the folders the program's files lie in.
// Between beginOpeningDisplay and endOpeningDisplay, Qt's messages collect in heldMessages and raw
// stderr output in a temporary file; success replays both, while a fatal message drops them and
// ends the process with one line built from the held texts. That state is global to the process,
// so the two calls must come as a pair. The folder functions share none of it and need no
// application object.
QtMessageHandler previousHandler = nullptr;
struct HeldMessage {
    QtMsgType type;
    const char* category; // logging categories live as long as the program
    QString text;
};
QList<HeldMessage> heldMessages;

// What the window system's own libraries write straight to the terminal while the display
// opens (libwayland's complaint about XDG_RUNTIME_DIR): kept back, and dropped if it fails.
std::FILE* caughtOutput = nullptr;
// A duplicate of the real stderr, in use only while caughtOutput is set; releaseTerminalOutput
// puts it back and closes it.
int terminalError = -1;

void catchTerminalOutput()
{
    // Text already buffered must reach the terminal before the descriptor changes, or it would
    // land in the file.
    std::fflush(stderr);
    caughtOutput = std::tmpfile();
    // Without a temporary file nothing is redirected: the libraries write to the terminal as usual
    // and the start goes on.
    if (!caughtOutput)
        return;
    terminalError = dup(STDERR_FILENO);
    if (terminalError < 0 || dup2(fileno(caughtOutput), STDERR_FILENO) < 0) {
        std::fclose(caughtOutput);
        caughtOutput = nullptr;
    }
}

void releaseTerminalOutput(bool replay)
{
    // A null caughtOutput means stderr was never redirected, or is already restored, so there is
    // nothing to undo.
    if (!caughtOutput)
        return;
    // Flushed while the descriptor still leads to the file, so buffered text is replayed or
    // dropped with the rest.
    std::fflush(stderr);
    dup2(terminalError, STDERR_FILENO);
    close(terminalError);
    if (replay) {
        std::rewind(caughtOutput);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, caughtOutput)) > 0;)
            std::fwrite(buffer, 1, n, stderr);
        std::fflush(stderr);
    }
    std::fclose(caughtOutput);
    caughtOutput = nullptr;
}

// The window system Qt has no plugin for, as its held messages name it; empty when none.
QString missingPlatformPlugin()
{
    static const QRegularExpression notFound(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]+)\""));
    for (const HeldMessage& held : std::as_const(heldMessages)) {
        const QRegularExpressionMatch match = notFound.match(held.text);
        if (match.hasMatch())
            return match.captured(1);
    }
    // No match means Qt failed for some other reason, and displayFailureText then adds no plugin
    // hint.
    return {};
}

QString displayFailureText()
{
    QString line = displayUnavailableText();
    const QString plugin = missingPlatformPlugin();
    if (!plugin.isEmpty()) {
        line += text(msg::kPlatformPluginMissing).arg(plugin);
        if (plugin == QLatin1String("wayland"))
            line += text(msg::kWaylandPluginPackage);
    }
    return line;
}

void holdWhileOpeningDisplay(QtMsgType type, const QMessageLogContext& context,
                             const QString& message)
{
    // Only the type, category and text are kept; the source position is lost, which is why the
    // replay passes null and 0 for it.
    if (type != QtFatalMsg) {
        heldMessages.append({type, context.category, message});
        return;
    }
    // Qt's fatal message here means no window system could start: it would abort next.
    releaseTerminalOutput(false);
    std::fprintf(stderr, "%s\n", displayFailureText().toLocal8Bit().constData());
    std::fflush(stderr);
    // Leaves without exit handlers or static destructors, which could touch a half-built
    // application object.
    std::_Exit(1);
}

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
    // Returned without a check that it exists: from /usr/bin, "../share/pokopehtml" gives
    // /usr/share/pokopehtml either way, and missingAppFiles reports what is absent.
    return QDir::cleanPath(beside.absoluteFilePath(installedFolder));
}

} // namespace

bool desktopSessionAvailable(const QStringList& arguments)
{
    // A variable set to an empty text counts as not set. Nothing is opened here, so a true result
    // can still end in a failed start.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || platformArgumentGiven(arguments) ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void beginOpeningDisplay()
{
    heldMessages.clear();
    previousHandler = qInstallMessageHandler(holdWhileOpeningDisplay);
    catchTerminalOutput();
}

void endOpeningDisplay()
{
    // The terminal comes back first, then the old handler, then the held messages in their order;
    // otherwise replayed text could go to the file or be held again.
    releaseTerminalOutput(true);
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : std::as_const(heldMessages))
        previousHandler(held.type, QMessageLogContext(nullptr, 0, nullptr, held.category),
                        held.text);
    heldMessages.clear();
}

QString displayUnavailableText()
{
    QStringList named;
    // With WAYLAND_DISPLAY=wayland-0 and DISPLAY=:0 the list reads "WAYLAND_DISPLAY=wayland-0,
    // DISPLAY=:0".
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
    QFileInfo self(QStringLiteral("/proc/self/exe"));
    // Without a readable /proc the name the program was started by is used, taken relative to the
    // current folder.
    if (self.canonicalFilePath().isEmpty())
        self = QFileInfo(QString::fromLocal8Bit(argv0));
    return QFileInfo(self.canonicalFilePath()).absolutePath();
}

QStringList missingAppFiles(const AppFolders& folders)
{
    QStringList missing;
    const QString files[][2] = {{folders.templateFolder, QStringLiteral("q_pkphtm.qpa")},
                                {folders.documentFolder, QStringLiteral("help.htm")},
                                {folders.documentFolder, QStringLiteral("README.TXT")}};
    for (const auto& [folder, name] : files) {
        const QString path = QDir(folder).filePath(name);
        // A folder of the same name does not count as the file.
        if (!QFileInfo(path).isFile())
            missing.append(path);
    }
    return missing;
}

} // namespace pkp
