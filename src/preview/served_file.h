// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pkp {

// Whether a path inside the site folder ("name" or "folder/name") is a file a site is made
// of: a page, a picture, a style sheet or a plain document, under no name beginning with a
// dot and no temporary's name.
bool isSiteFile(const QString& relativePath);

// The file a request path names: "/TOKEN/name" or "/TOKEN/folder/name", a site file inside
// `root` once every link is followed, and by the name it really has. Nothing else: no folder,
// no "." or "..", no file that a link takes outside or to another kind, no other token.
std::optional<QString> servedFile(const QString& root, const QString& token,
                                  const QByteArray& encodedPath);

// What the server says a file is; the site's text files are Shift_JIS.
QByteArray contentTypeFor(const QString& fileName);

} // namespace pkp
