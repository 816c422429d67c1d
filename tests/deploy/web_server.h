// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace pkp::test {

// Debian's Apache httpd on a loopback port it was seen to bind with a configuration of its own: it
// serves `root` at "/", reads .htaccess files (AllowOverride All unless told otherwise) and names a
// character set the way a host does by default. Stopped when destroyed.
class WebServer {
public:
    // The host's own lines, as a shared host has them in its main configuration.
    static QByteArray utf8Host() { return "AddDefaultCharset UTF-8\n"; }

    // `tls`: https with a certificate no authority signed, which no client should trust.
    // `overrides`: what .htaccess files may set, as AllowOverride names it.
    WebServer(QString root, QByteArray hostLines = utf8Host(), bool tls = false,
              QByteArray overrides = "All");
    ~WebServer();

    bool start();
    void stop();
    int port() const { return port_; }
    // http(s)://127.0.0.1:port/ + path
    QString url(const QString& path = {}) const;
    QString log() const;
    qint64 processId() const { return process_ ? process_->processId() : 0; }

private:
    bool writeConfig();
    bool makeCertificate();
    QByteArray tlsLines() const;

    QString root_;
    QByteArray hostLines_;
    bool tls_ = false;
    QByteArray overrides_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

} // namespace pkp::test
