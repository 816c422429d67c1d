// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QDateTime>
#include <QString>

namespace pkp {

// The desktop's list of recently used files, an XBEL bookmark file shared with every other
// program of the session; only the entry of the file added is changed, the rest is kept.
class DesktopRecentList {
public:
    explicit DesktopRecentList(QString bookmarkFile);

    // $XDG_DATA_HOME/recently-used.xbel, by default under ~/.local/share.
    static QString defaultFile();

    // Adds or refreshes the project file's entry, with this program registered on it.
    // A bookmark file that cannot be read as XBEL is left as it is.
    Result<void> add(const QString& projectFile,
                     const QDateTime& now = QDateTime::currentDateTimeUtc());

private:
    QString file_;
};

} // namespace pkp
