// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deploy_types.h"
#include "result.h"

#include <QByteArray>
#include <QList>

namespace pkp {

// The server's folder in the forms libcurl wants: in a URL and in a command. Names below it
// go as their UTF-8 bytes (escaped in a URL).
class RemotePaths {
public:
    // Fails for a host or folder that could change what the URL or a command names.
    static Result<RemotePaths> of(const TransferTarget& target);

    // URL of a file or folder (ending "/") below the folder; "" is the folder itself.
    QByteArray url(const QString& relative) const;
    // URL of the login folder, for runs that only send commands.
    QByteArray loginUrl() const;
    // Path of a file below the folder, as a command on the server names it.
    QByteArray commandPath(const QString& relative) const;
    // Command paths of the folder and of each folder above it, top first.
    QList<QByteArray> folderLevels() const;
    // scheme://host:port, what a path on the server is appended to.
    QByteArray origin() const { return origin_; }
    // The host as the URL names it (a Japanese name in its ASCII form).
    QString host() const { return host_; }

private:
    QString host_;
    QByteArray origin_;     // scheme://host:port
    QByteArray urlBase_;    // path of the folder in the URL, ending "/"
    QByteArray pathBase_;   // path of the folder in commands, "" or ending "/"
    QByteArray pathPrefix_; // "/", "/~/" or ""
    QList<QByteArray> segments_;
    bool sftp_ = true;
};

} // namespace pkp
