// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_folder.h"

#include "page_file.h"

#include <QDir>
#include <QFileInfo>

namespace fixture {

// Creates a project database and then, if a text function is given, writes one file per listed
// page into the database's folder. ProjectFolder::make prepares the directory before delegating
// here, and the first failed page ends the work, leaving earlier files in place.
bool makeSite(const QString& path, const ProjectSetup& setup, const PageText& text)
{
    if (!makeProject(path, setup))
        return false;
    if (!text)
        return true;
    const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    for (const pkp::PageRow& row : setup.pages) {
        const auto written =
            pkp::writePageFile(folder, row.fileName, row.title, row.color, text(row));
        if (!written) {
            qWarning("fixture page %s: %s", qPrintable(row.fileName), qPrintable(written.error()));
            return false;
        }
    }
    return true;
}

bool ProjectFolder::make(const ProjectSetup& setup, const PageText& text, const QString& name)
{
    // The path is set before anything can fail, and mkpath must precede makeSite because copying
    // the template creates no directories.
    path = folder + name;
    return dir.isValid() && QDir().mkpath(folder) && makeSite(path, setup, text);
}

} // namespace fixture
