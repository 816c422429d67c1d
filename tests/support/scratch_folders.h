// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project_folder.h"

#include <QString>
#include <QTemporaryDir>

// One temporary folder for a test object, handing each case a folder of its own.
namespace fixture {

class ScratchFolders {
public:
    QString path() const { return dir_.path(); }
    // A name directly in the temporary folder.
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // A new, empty numbered folder.
    QString freshFolder();
    // `site.qph` made from `setup` in a fresh folder, with its pages' files when `text` is
    // given; empty (with a test failure) when it cannot.
    QString project(const ProjectSetup& setup = {}, const PageText& text = {});
    // `name/name.qph` made from `setup`, for tests that tell projects apart by their names.
    QString namedProject(const QString& name, const ProjectSetup& setup = {});

private:
    QTemporaryDir dir_;
    int folders_ = 0;
};

} // namespace fixture
