// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace pkp {

// Regular files and their sizes from an "ls -l" style listing (SFTP, FTP LIST).
QHash<QString, qint64> parseLongListing(const QByteArray& listing,
                                        QHash<QString, QString>* times = nullptr);
// Regular files and their sizes from an MLSD listing (RFC 3659).
QHash<QString, qint64> parseMlsd(const QByteArray& listing,
                                 QHash<QString, QString>* times = nullptr);

// Whether two times from listings name the same moment, as far as both tell: an "ls -l" time
// shows the hour for recent files and the year for older ones, so then only the day counts.
bool sameListingTime(const QString& a, const QString& b);

} // namespace pkp
