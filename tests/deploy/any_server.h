// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site_fixture.h"
#include "test_servers.h"
#include "vsftpd_server.h"

#include <memory>

namespace pkp::test {

// One of the real servers the transfer meets, started on a free port and serving the site
// fixture's server folder, with the request that reaches it (short waits between connections).
class AnyServer {
public:
    enum class Kind { Sshd, Vsftpd, Pyftpdlib };
    AnyServer(Kind kind, bool tls, SiteFixture& site, bool noUtf8 = false)
        : kind_(kind), tls_(tls), noUtf8_(noUtf8), site_(site)
    {
    }

    // vsftpd runs only as root; skip what needs it when this is false.
    static bool available(Kind kind) { return kind != Kind::Vsftpd || VsftpdServer::available(); }
    bool start();
    qint64 processId() const;
    PublishRequest request(const QStringList& pages) const;
    // A file's path on the server's disk.
    QString remote(const QString& name = {}) const
    {
        return site_.serverRoot() + QStringLiteral("/www/site/") + name;
    }

private:
    QString knownHosts() const { return site_.folder() + QStringLiteral("../known_hosts"); }

    Kind kind_;
    bool tls_;
    bool noUtf8_;
    SiteFixture& site_;
    std::unique_ptr<SshServer> ssh_;
    std::unique_ptr<VsftpdServer> vsftpd_;
    std::unique_ptr<FtpServer> ftp_;
};

} // namespace pkp::test

Q_DECLARE_METATYPE(pkp::test::AnyServer::Kind)
