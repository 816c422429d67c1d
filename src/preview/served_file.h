// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pkp {

// The file a request path names: "/TOKEN/name" or "/TOKEN/folder/name", a regular file
// inside `root` once every link is followed. Nothing else: no folder, no "." or "..", no
// file that a link takes outside, no other token.
std::optional<QString> servedFile(const QString& root, const QString& token,
                                  const QByteArray& encodedPath);

// What the server says a file is; the site's text files are Shift_JIS.
QByteArray contentTypeFor(const QString& fileName);

} // namespace pkp
