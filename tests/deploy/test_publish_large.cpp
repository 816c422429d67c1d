// SPDX-License-Identifier: GPL-3.0-or-later
#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace pkp;
using namespace pkp::test;

// The largest site a project can hold goes up in one run over one connection.
class TestPublishLarge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyPageOfAFullProjectInOneRun()
    {
        SiteFixture site;
        SshServer server;
        QVERIFY(openToAll(site.folder() + QStringLiteral("..")));
        QVERIFY(::chmod(QFile::encodeName(site.serverRoot()).constData(), 0777) == 0);
        QVERIFY(server.start());
        const QString knownHosts = site.folder() + QStringLiteral("../known_hosts");
        QFile hosts(knownHosts);
        QVERIFY(hosts.open(QIODevice::WriteOnly));
        hosts.write(server.knownHostsLine());
        hosts.close();

        const QStringList pages = site.writePages(32767);
        TransferTarget target;
        target.host = QStringLiteral("127.0.0.1");
        target.port = server.port();
        target.user = SshServer::loginUser();
        target.keyFile = server.userKey();
        target.folder = site.serverRoot();
        target.knownHostsFile = knownHosts;
        RecordingObserver observer;
        Result<TransferSummary> result = publishSite(site.request(target, pages), observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->filesSent, 32768);
        QCOMPARE(server.logins(), 1);
        const QStringList there = filesBelow(site.serverRoot());
        QCOMPARE(there.size(), 32768);
        for (const QString& name :
             {pages.first(), pages[16383], pages.last(), QStringLiteral("index.htm")})
            QCOMPARE(fileBytes(site.serverRoot() + u'/' + name), site.read(name));

        RecordingObserver again;
        QCOMPARE(publishSite(site.request(target, pages), again)->filesSent, 0);
    }
};

QTEST_GUILESS_MAIN(TestPublishLarge)
#include "test_publish_large.moc"
