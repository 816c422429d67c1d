#pragma once

#include <QString>
#include <QStringList>

namespace pkp {

// True when a window can be shown: a platform was chosen explicitly (QT_QPA_PLATFORM or
// -platform), or DISPLAY or WAYLAND_DISPLAY names a desktop session. `arguments` holds argv.
bool desktopSessionAvailable(const QStringList& arguments);

// Where the program's own files lie: beside the executable in the build tree, or in the
// share folders of the prefix the executable was installed into.
struct AppFolders {
    QString templateFolder; // holds q_pkphtm.qpa
    QString documentFolder; // holds help.htm and README.TXT
};
AppFolders locateAppFolders(const QString& executableFolder);

// The folder of the running executable, links resolved; usable before any application object.
QString executableFolder(const char* argv0);

// The files a start needs that are not where the program looks: template, help, README.TXT.
QStringList missingAppFiles(const AppFolders& folders);

} // namespace pkp
