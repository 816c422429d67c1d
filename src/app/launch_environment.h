// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace pkp {

// True when a window can be shown: a platform was chosen explicitly (QT_QPA_PLATFORM or
// -platform), or DISPLAY or WAYLAND_DISPLAY names a desktop session. `arguments` holds argv.
bool desktopSessionAvailable(const QStringList& arguments);

// Between these two calls (around making the application object) Qt's messages are held
// back; if the window system cannot start, the program ends with one line saying which
// display could not be opened and status 1, not with Qt's abort. The end replays the rest.
void beginOpeningDisplay();
void endOpeningDisplay();

// "ぽこぺHTMLはディスプレイを開けませんでした (DISPLAY=…)", naming the displays set.
QString displayUnavailableText();

// Where the program's own files lie: beside the executable in the build tree, or in the
// share folders of the prefix the executable was installed into.
struct AppFolders {
    QString templateFolder; // holds q_pkphtm.qpa
    QString documentFolder; // holds help.htm and README.TXT (the same folder once installed)
};
AppFolders locateAppFolders(const QString& executableFolder);

// The folder of the running executable, links resolved; usable before any application object.
QString executableFolder(const char* argv0);

// The files a start needs that are not where the program looks: template, help, README.TXT.
QStringList missingAppFiles(const AppFolders& folders);

} // namespace pkp
