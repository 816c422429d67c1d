// SPDX-License-Identifier: GPL-3.0-or-later
#include "any_server.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace pkp::test {

namespace {

// Changes this one folder and not what lies in it. The servers may write under another account
// than the tests, hence write access for everybody.
bool openToAllForWriting(const QString& folder)
{
    return ::chmod(QFile::encodeName(folder).constData(), 0777) == 0;
}

} // namespace

// Sshd and Pyftpdlib have no check of their own and count as available; if one is missing, start()
// is where it shows.
bool AnyServer::available(Kind kind)
{
    switch (kind) {
    case Kind::Vsftpd:
        return VsftpdServer::available();
    case Kind::Apache:
        return DavServer::available(DavServer::Kind::Apache);
    case Kind::Nginx:
        return DavServer::available(DavServer::Kind::Nginx);
    default:
        return true;
    }
}

// Creates just the server that fits the kind. The other methods tell the kind by which pointer is
// set and fall back to dav_, so restart(), port(), processId() and request() need start() to have
// come first.
bool AnyServer::start()
{
    switch (setup_.kind) {
    case Kind::Sshd:
        ssh_ = std::make_unique<SshServer>();
        if (!openToAll(site_.folder() + QStringLiteral("..")) ||
            !openToAllForWriting(site_.serverRoot()) || !ssh_->start())
            return false;
        // Comes after the start, and uses the same known_hosts path that request() hands to the
        // client.
        return ssh_->trustIn(knownHosts());
    case Kind::Vsftpd:
        // vsftpd refuses a root its login can write; the site goes below a folder it can.
        if (!openToAll(site_.serverRoot()) ||
            !QDir().mkpath(site_.serverRoot() + QStringLiteral("/www")) ||
            !openToAllForWriting(site_.serverRoot() + QStringLiteral("/www")))
            return false;
        vsftpd_ =
            std::make_unique<VsftpdServer>(site_.serverRoot(), VsftpdServer::Options{setup_.tls});
        return vsftpd_->start();
    case Kind::Pyftpdlib:
        // The options go by position: TLS first and the missing UTF8 feature last, with three
        // switches left off between them.
        ftp_ = std::make_unique<FtpServer>(
            site_.serverRoot(), FtpServer::Options{setup_.tls, false, false, false, setup_.noUtf8});
        return ftp_->start();
    case Kind::Apache:
    case Kind::Nginx:
        // The server's workers run as an ordinary account when the tests run as root.
        if (!openToAll(site_.folder() + QStringLiteral("..")) ||
            !openToAllForWriting(site_.serverRoot()))
            return false;
        dav_ = std::make_unique<DavServer>(site_.serverRoot(),
                                           DavServer::Options{setup_.kind == Kind::Nginx
                                                                  ? DavServer::Kind::Nginx
                                                                  : DavServer::Kind::Apache,
                                                              setup_.tls, setup_.digest});
        return dav_->start();
    }
    // Each kind returns from its own case, so this is reached only with a value outside the enum.
    return false;
}

void AnyServer::stop()
{
    // The object stays after stopping, so its port and log can still be asked for and restart()
    // can start it again.
    if (ssh_)
        ssh_->stop();
    if (vsftpd_)
        vsftpd_->stop();
    if (ftp_)
        ftp_->stop();
    if (dav_)
        dav_->stop();
}

bool AnyServer::restart()
{
    // Read before starting, because a start may set the port anew: DavServer::start() overwrites
    // its own. The SSH server is given no port here.
    const int same = port();
    return ssh_      ? ssh_->start()
           : vsftpd_ ? vsftpd_->start(same)
           : ftp_    ? ftp_->start(same)
                     : dav_->start(same);
}

int AnyServer::port() const
{
    return ssh_ ? ssh_->port() : vsftpd_ ? vsftpd_->port() : ftp_ ? ftp_->port() : dav_->port();
}

qint64 AnyServer::processId() const
{
    return ssh_      ? ssh_->processId()
           : vsftpd_ ? vsftpd_->processId()
           : ftp_    ? ftp_->processId()
                     : dav_->processId();
}

// WebDAV gives -1, so a caller must not take the result for a count without looking at the kind.
int AnyServer::logins() const
{
    return ssh_ ? ssh_->logins() : vsftpd_ ? vsftpd_->logins() : ftp_ ? ftp_->logins() : -1;
}

QString AnyServer::log() const
{
    // Pyftpdlib has no log here and gives an empty string.
    return ssh_ ? ssh_->log() : vsftpd_ ? vsftpd_->log() : dav_ ? dav_->log() : QString();
}

PublishRequest AnyServer::request(const QStringList& pages) const
{
    TransferTarget t;
    t.host = QStringLiteral("127.0.0.1");
    t.port = port();
    QString password;
    if (ssh_) {
        // Replaces the whole target, including the host and port set above, and leaves the
        // password unset.
        t = ssh_->target(site_.serverRoot() + QStringLiteral("/www/site"), knownHosts());
    } else if (dav_) {
        t.method = setup_.tls ? TransferMethod::WebDav : TransferMethod::WebDavHttp;
        t.user = DavServer::user();
        password = DavServer::password();
        t.folder = QStringLiteral("www/site");
        t.caFile = setup_.tls ? dav_->caFile() : QString();
    } else {
        // Both folder forms mean the directory that remote() names, as the login folder is the
        // server root: "www/site" relative to it, "/www/site/" from the top.
        t.method = setup_.tls ? TransferMethod::Ftps : TransferMethod::Ftp;
        t.user = vsftpd_ ? VsftpdServer::user() : FtpServer::user();
        password = vsftpd_ ? VsftpdServer::password() : FtpServer::password();
        // Below the login folder, and over TLS as an absolute folder.
        t.folder = setup_.tls ? QStringLiteral("/www/site/") : QStringLiteral("www/site");
        t.caFile = !setup_.tls ? QString() : vsftpd_ ? vsftpd_->caFile() : ftp_->caFile();
    }
    PublishRequest r = site_.request(t, pages, password);
    // Three waits of 20 ms, so even a test that uses them all spends only 60 ms waiting.
    r.limits.reconnectWaitsMs = {20, 20, 20};
    return r;
}

} // namespace pkp::test
