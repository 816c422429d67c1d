// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace pkp::test {

// vsftpd on a loopback port it was seen to bind in Debian's settings (FTPS with an RSA certificate,
// its one TLS 1.2 cipher, and the control connection's TLS session required on data connections),
// serving `root` to an anonymous login with write rights. vsftpd insists on a root that its login
// cannot write, so the tests write below root/www. It runs as root only.
class VsftpdServer {
public:
    struct Options {
        bool tls = false;
        int passivePorts = 0; // 0: any; otherwise a range that small, for the benchmarks
    };
    VsftpdServer(QString root, Options options);
    ~VsftpdServer();

    static bool available();  // installed and this process may start it
    bool start(int port = 0); // 0: any free port
    void stop();
    int port() const { return port_; }
    QString caFile() const { return dir_.filePath(QStringLiteral("ca.pem")); }
    QString log() const;
    int logins() const;
    qint64 processId() const { return process_ ? process_->processId() : 0; }
    static QString user() { return QStringLiteral("anonymous"); }
    static QString password() { return QStringLiteral("site@example.org"); }

private:
    bool writeConfig();

    QString root_;
    Options options_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

} // namespace pkp::test
