// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project_fixture.h"

#include <QTemporaryDir>

#include <functional>

namespace fixture {

// What a listed page's file holds, from its row; no function: the pages have no files.
using PageText = std::function<QString(const pkp::PageRow&)>;

// The project file `path` made from `setup` and, with `text`, each listed page's file beside
// it as the program writes one, in the order of the list. False (with a warning) when either cannot
// be written.
bool makeSite(const QString& path, const ProjectSetup& setup, const PageText& text = {});

// A project folder of its own, "site/" in a temporary folder, made by make().
struct ProjectFolder {
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/site/"); // ends with "/"
    QString path = folder + QStringLiteral("site.qph");

    bool make(const ProjectSetup& setup = {}, const PageText& text = {},
              const QString& name = QStringLiteral("site.qph"));
    QString file(const QString& name) const { return folder + name; }
    QByteArray bytes(const QString& name) const { return readBytes(folder + name); }
};

} // namespace fixture
