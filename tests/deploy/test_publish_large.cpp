// SPDX-License-Identifier: GPL-3.0-or-later
#include "any_server.h"
#include "publisher.h"
#include "site_fixture.h"

#include <QTest>

using namespace pkp;
using namespace pkp::test;

// The largest site a project can hold goes up in one run over one connection.
class TestPublishLarge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Publishes twice with the same pages: the first run must send all the files, and the second,
    // with nothing changed, none.
    void everyPageOfAFullProjectInOneRun()
    {
        SiteFixture site;
        AnyServer server(AnyServer::Setup{AnyServer::Kind::Sshd}, site);
        QVERIFY2(server.start(), qPrintable(server.log()));

        // With index.htm these make the 32768 files expected below.
        const QStringList pages = site.writePages(32767);
        RecordingObserver observer;
        Result<TransferSummary> result = publishSite(server.request(pages), observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->filesSent, 32768);
        // A single login shows that the run did not reconnect on its way.
        QCOMPARE(server.logins(), 1);
        const QStringList there = filesBelow(server.remote());
        QCOMPARE(there.size(), 32768);
        // The bytes are compared for the first, middle and last page and the index; for the rest
        // the count has to do. Index 16383 has as many pages before it as after it.
        for (const QString& name :
             {pages.first(), pages[16383], pages.last(), QStringLiteral("index.htm")})
            QCOMPARE(fileBytes(server.remote(name)), site.read(name));
        RecordingObserver again;
        QCOMPARE(publishSite(server.request(pages), again)->filesSent, 0);
    }
};

QTEST_GUILESS_MAIN(TestPublishLarge)
#include "test_publish_large.moc"
