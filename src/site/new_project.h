// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project_opening.h"
#include "result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace pkp {

class Prompter;
class ProjectDatabase;

// The steps of creating a project, in the order the new-project command runs them; each
// changes nothing on disk when it fails.

// The name must end in ".qph" (letter case aside), so that no file the project publishes
// (index.htm, the page files) can ever be the project file itself.
Result<void> checkNewProjectName(const QString& path);

// One project per folder: fails when `folder` is missing or already holds a "*.qph" file
// (letter case aside; hidden files are not counted).
Result<void> checkFolderHasNoProject(const QString& folder);

// The files of `folder` a new site writes over: index.htm and any "qph?????.htm" (letter
// case aside; hidden files are not counted), index.htm first, the pages by name.
QStringList siteFilesIn(const QString& folder);
// The question before replacing them, naming the first few.
QString replaceSiteFilesQuestion(const QStringList& names);

// Copies the template to `path` through a staged file beside it, so that a file the user
// agreed to overwrite is replaced in one step, and only by a complete copy. Fails with the
// system's reason alone, to stand in parentheses behind the warning.
Result<void> copyTemplateTo(const QString& templatePath, const QString& path);

// Opens the fresh copy at `path` and gives it its settings record (FileName `path`,
// FilePath `folder`, HtmlCounter 0). On failure nothing stays open and the copy is removed.
Result<void> openNewProject(ProjectDatabase& database, const QString& path, const QString& folder);

// The template beside the program, in `appFolder`.
QString templateIn(const QString& appFolder);

// What the window shows of a project just created: no title, no pages, scheme 1, centred links.
LoadedProject emptyProject();

// File > new on the chosen `path`, its folder taken from the path: the checks, the template
// copy, then `beforeOpening` (the window empties its fields) and the opening. Every refusal is
// told through `prompter`; true when the new project is open.
bool createProject(ProjectDatabase& database, Prompter& prompter, const QString& templatePath,
                   const QString& path, const std::function<void()>& beforeOpening,
                   const BusyHook& busy = {});

} // namespace pkp
