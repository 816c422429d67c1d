// SPDX-License-Identifier: GPL-3.0-or-later
#include "any_server.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace pkp::test {

bool AnyServer::start()
{
    switch (kind_) {
    case Kind::Sshd:
        ssh_ = std::make_unique<SshServer>();
        if (!openToAll(site_.folder() + QStringLiteral("..")) ||
            ::chmod(QFile::encodeName(site_.serverRoot()).constData(), 0777) != 0 || !ssh_->start())
            return false;
        {
            QFile known(knownHosts());
            if (!known.open(QIODevice::WriteOnly))
                return false;
            known.write(ssh_->knownHostsLine());
        }
        return true;
    case Kind::Vsftpd:
        // vsftpd refuses a root its login can write; the site goes below a folder it can.
        if (!openToAll(site_.serverRoot()) ||
            !QDir().mkpath(site_.serverRoot() + QStringLiteral("/www")) ||
            ::chmod(QFile::encodeName(site_.serverRoot() + QStringLiteral("/www")).constData(),
                    0777) != 0)
            return false;
        vsftpd_ =
            std::make_unique<VsftpdServer>(site_.serverRoot(), VsftpdServer::Options{tls_, 0});
        return vsftpd_->start();
    case Kind::Pyftpdlib:
        ftp_ = std::make_unique<FtpServer>(site_.serverRoot(),
                                           FtpServer::Options{tls_, false, false, false, noUtf8_});
        return ftp_->start();
    }
    return false;
}

qint64 AnyServer::processId() const
{
    return ssh_ ? ssh_->processId() : vsftpd_ ? vsftpd_->processId() : ftp_->processId();
}

PublishRequest AnyServer::request(const QStringList& pages) const
{
    TransferTarget t;
    t.host = QStringLiteral("127.0.0.1");
    QString password;
    if (ssh_) {
        t.method = TransferMethod::Sftp;
        t.port = ssh_->port();
        t.user = SshServer::loginUser();
        t.keyFile = ssh_->userKey();
        t.folder = site_.serverRoot() + QStringLiteral("/www/site");
        t.knownHostsFile = knownHosts();
    } else {
        t.method = tls_ ? TransferMethod::Ftps : TransferMethod::Ftp;
        t.port = vsftpd_ ? vsftpd_->port() : ftp_->port();
        t.user = vsftpd_ ? VsftpdServer::user() : FtpServer::user();
        password = vsftpd_ ? VsftpdServer::password() : FtpServer::password();
        t.folder = QStringLiteral("www/site");
        t.caFile = !tls_ ? QString() : vsftpd_ ? vsftpd_->caFile() : ftp_->caFile();
    }
    PublishRequest r = site_.request(t, pages, password);
    r.limits.reconnectWaitsMs = {20, 20, 20};
    return r;
}

} // namespace pkp::test
