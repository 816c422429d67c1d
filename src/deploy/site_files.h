// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deploy_types.h"
#include "result.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace pkp {

// A name that may become a path on the server in any form: folders and a file of letters,
// digits and ". _ ~ + -", none of them empty, hidden, "." or "..". The folder on the server
// is always such a name.
bool isRemoteSafeName(const QString& name);
// A file of the site that may go to a server taking UTF-8 names, as browsers ask for them:
// Japanese letters and blanks too; no control character, backslash, "." or ".." part, and no
// ".ht" file, which web servers read as their settings.
bool isSendableName(const QString& name);
// Whether a sendable name is also one that a server without UTF-8 names holds as it is.
bool isPlainAsciiName(const QString& name);

// The site: the listed pages, the images they show that are plain files inside the folder,
// and index.htm last. Never the project file, its companions or anything outside the folder:
// the names of pages, images and index.htm that are links pointing out go to `skipped`, and
// such a page is not read for its images. Files whose names are not sendable are left out
// too, named in `unsendable`, so the rest of the site still goes.
Result<std::vector<SiteFile>> collectSiteFiles(const QString& folder, const QStringList& pages,
                                               QStringList* skipped = nullptr,
                                               QStringList* unsendable = nullptr);

// SHA-256 of a file's content, hex; fails when the file cannot be read to its end.
Result<QByteArray> fileHash(const QString& path);

} // namespace pkp
