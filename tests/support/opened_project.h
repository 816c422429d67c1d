// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_list.h"
#include "project_database.h"
#include "project_folder.h"

namespace fixture {

// A project folder whose project is open, with its page list loaded as the main window
// loads it.
struct OpenedProject : ProjectFolder {
    pkp::ProjectDatabase database;
    pkp::PageList pages;

    // Makes the folder and opens it; false (with a warning) when either fails.
    bool make(const ProjectSetup& setup = {}, const PageText& text = {},
              const QString& name = QStringLiteral("site.qph"));
    // Opens what make() wrote, for a test that changes the closed file first.
    bool open(const ProjectSetup& setup);
};

} // namespace fixture
