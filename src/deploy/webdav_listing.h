// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "remote_folder.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pkp {

// One entry of a WebDAV PROPFIND answer.
struct DavEntry {
    QString name; // the last part of its path, decoded
    bool folder = false;
    qint64 size = -1;
    QString etag;
    QString modified; // as the server wrote it
};

// The entries of a 207 Multi-Status answer; nothing when it is no such answer.
std::optional<QList<DavEntry>> parseMultistatus(const QByteArray& xml);

// The files among the entries. The ETag stands for the time where the server offers one: it
// changes with every write, so a same-size change within the same second still shows.
// Without one, the time the server gives (to the second) stands.
RemoteListing davListing(const QList<DavEntry>& entries);

// The PROPFIND body that asks for only what a listing needs.
QByteArray davListingRequest();

} // namespace pkp
