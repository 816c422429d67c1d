// SPDX-License-Identifier: GPL-3.0-or-later
#include "scratch_folders.h"

#include <QDir>

namespace fixture {

// Gives test cases separate folders under one temporary directory. The counter rises before use,
// so the first folders are f1 and f2, and project() takes a new one on each call.
QString ScratchFolders::freshFolder()
{
    const QString folder = dir_.filePath(QStringLiteral("f%1").arg(++folders_));
    QDir().mkpath(folder);
    return folder;
}

QString ScratchFolders::project(const ProjectSetup& setup, const PageText& text)
{
    const QString path = freshFolder() + QStringLiteral("/site.qph");
    return makeSite(path, setup, text) ? path : QString();
}

QString ScratchFolders::namedProject(const QString& name, const ProjectSetup& setup)
{
    // Repeating a name reuses its folder, and makeProject then replaces the earlier database.
    const QString folder = dir_.filePath(name);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".qph");
    return makeProject(path, setup) ? path : QString();
}

} // namespace fixture
