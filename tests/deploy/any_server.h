// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dav_server.h"
#include "site_fixture.h"
#include "test_servers.h"
#include "vsftpd_server.h"

#include <memory>

namespace pkp::test {

// One of the real servers the transfer meets, started on a port it was seen to bind and
// serving the site fixture's server folder, with the request that reaches it (short waits
// between connections).
class AnyServer {
public:
    enum class Kind { Sshd, Vsftpd, Pyftpdlib, Apache, Nginx };
    struct Setup {
        Kind kind = Kind::Sshd;
        bool tls = false;    // FTPS, or WebDAV over https
        bool digest = false; // Apache: Digest login; else Basic
        bool noUtf8 = false; // pyftpdlib: FEAT leaves UTF8 out
    };
    AnyServer(Setup setup, SiteFixture& site) : setup_(setup), site_(site) {}

    // vsftpd runs only as root; skip what needs a server this is false for.
    static bool available(Kind kind);
    bool start();
    void stop();
    bool restart(); // after stop(), on the same port
    qint64 processId() const;
    bool isWebDav() const { return setup_.kind == Kind::Apache || setup_.kind == Kind::Nginx; }
    bool takesUtf8Names() const { return !setup_.noUtf8; }
    // Logins the server accepted since it started; -1 where it does not log them (WebDAV).
    int logins() const;
    // WebDAV: what the server logged of its requests, one a line: "METHOD status".
    QStringList requests() const { return dav_ ? dav_->requests() : QStringList(); }
    QString log() const;
    PublishRequest request(const QStringList& pages) const;
    // A file's path on the server's disk.
    QString remote(const QString& name = {}) const
    {
        return site_.serverRoot() + QStringLiteral("/www/site/") + name;
    }

private:
    QString knownHosts() const { return site_.folder() + QStringLiteral("../known_hosts"); }
    int port() const;

    Setup setup_;
    SiteFixture& site_;
    std::unique_ptr<SshServer> ssh_;
    std::unique_ptr<VsftpdServer> vsftpd_;
    std::unique_ptr<FtpServer> ftp_;
    std::unique_ptr<DavServer> dav_;
};

} // namespace pkp::test

Q_DECLARE_METATYPE(pkp::test::AnyServer::Setup)
