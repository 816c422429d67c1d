// SPDX-License-Identifier: GPL-3.0-or-later
#include "opened_project.h"

#include "page_file.h"

namespace fixture {

bool OpenedProject::make(const ProjectSetup& setup, const PageText& text, const QString& name)
{
    // The base is named because this make() hides it; nothing is opened when the folder fails.
    return ProjectFolder::make(setup, text, name) && open(setup);
}

bool OpenedProject::open(const ProjectSetup& setup)
{
    if (const auto opened = database.open(path); !opened) {
        qWarning("cannot open the project: %s", qPrintable(opened.error()));
        return false;
    }
    // The list comes from `setup`, not from the database, so pass the setup the file was made
    // with.
    pages.reset(pkp::pageFileName(setup.htmlCounter), setup.pages);
    return true;
}

} // namespace fixture
