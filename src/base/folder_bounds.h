// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileInfo>
#include <QString>

namespace pkp {

// True when `path` exists and where it really lies, every symbolic link on the way followed,
// is beneath `folder` taken at its own real location. A dangling link, the folder itself and
// anything reached through ".." or a link pointing out are not inside.
inline bool isInsideFolder(const QString& path, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    if (root.isEmpty() || real.isEmpty())
        return false;
    return real.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

// True when the name is a symbolic link, a dangling one included: written through, it would
// change whatever it points at.
inline bool isSymbolicLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

} // namespace pkp
