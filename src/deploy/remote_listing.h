#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace pkp {

// Regular files and their sizes from an "ls -l" style listing (SFTP, FTP LIST).
QHash<QString, qint64> parseLongListing(const QByteArray& listing);
// Regular files and their sizes from an MLSD listing (RFC 3659).
QHash<QString, qint64> parseMlsd(const QByteArray& listing);

} // namespace pkp
