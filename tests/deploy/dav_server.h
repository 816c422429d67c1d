// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace pkp::test {

// A WebDAV server on a loopback port it was seen to bind, serving `root` at "/" to one account:
// Debian's Apache httpd with mod_dav_fs, or nginx with its DAV modules (PROPFIND from dav-ext).
// Stopped when destroyed.
class DavServer {
public:
    enum class Kind { Apache, Nginx };
    struct Options {
        Kind kind = Kind::Apache;
        bool tls = false;      // https with a certificate from a private CA (caFile())
        bool digest = false;   // Digest login (Apache only); else Basic
        bool readOnly = false; // the account may read and list, nothing else
    };

    DavServer(QString root, Options options);
    ~DavServer();

    static bool available(Kind kind);
    bool start(int port = 0); // 0: any free port
    void stop();
    int port() const { return port_; }
    qint64 processId() const { return process_ ? process_->processId() : 0; }
    QString caFile() const { return dir_.filePath(QStringLiteral("ca.pem")); }
    // What the server logged of its requests, one a line: "METHOD status".
    QStringList requests() const;
    QString log() const;
    static QString user() { return QStringLiteral("site"); }
    static QString password() { return QStringLiteral("pa ss:wörd"); }

private:
    bool writeUsers();
    QByteArray apacheConfig() const;
    QByteArray nginxConfig() const;

    QString root_;
    Options options_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

} // namespace pkp::test
