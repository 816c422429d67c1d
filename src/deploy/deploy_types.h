// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace pkp {

// Kept by number in the transfer record: new methods go at the end.
enum class TransferMethod { Sftp, Ftps, Ftp, WebDav, WebDavHttp };

// Where the site goes. Everything but the password is kept with the project.
struct TransferTarget {
    TransferMethod method = TransferMethod::Sftp;
    QString host;
    int port = 22;
    QString user;
    QString keyFile;        // SFTP private key; empty for password login
    QString folder;         // on the server; relative to the login folder unless it starts with "/"
    QString caFile;         // FTPS, WebDAV: a private CA's certificate; empty for the system's CAs
    QString knownHostsFile; // SFTP: empty for ~/.ssh/known_hosts
};

inline int defaultPort(TransferMethod method)
{
    switch (method) {
    case TransferMethod::Sftp:
        return 22;
    case TransferMethod::WebDav:
        return 443;
    case TransferMethod::WebDavHttp:
        return 80;
    default:
        return 21;
    }
}

inline bool isWebDav(TransferMethod method)
{
    return method == TransferMethod::WebDav || method == TransferMethod::WebDavHttp;
}

// How long a transfer waits on the server; tests make them short.
struct TransferLimits {
    // A request in which no byte moves for this long has lost its connection.
    int stallMs = 30000;
    // Before each new connection after a lost one, in turn: a server that ran out of ports or
    // restarts has time.
    QList<int> reconnectWaitsMs{1000, 4000, 9000};
};

// One file of the site as it lies in the project folder.
struct SiteFile {
    // Notice: the server file that tells the pages' character set, not one of the site's.
    enum class Kind { Page, Image, Index, Notice };
    QString name; // relative to the project folder, "/" between folders
    Kind kind = Kind::Page;
    qint64 size = 0;
    QByteArray hash; // SHA-256 of the content, hex
};

// What a transfer did.
struct TransferSummary {
    int filesSent = 0;
    qint64 bytesSent = 0;
    int filesRemoved = 0;
    QString warning;        // what went wrong without stopping the transfer, for the final message
    QStringList skipped;    // files of the site left unsent because they lie outside the folder
    QStringList unsendable; // files left unsent because no server path may hold their names
    QString siteCheck; // what the pages looked like from their public address; empty: unchecked
};

} // namespace pkp
