// SPDX-License-Identifier: GPL-3.0-or-later
// A server that stops answering part way, as behind a dead Wi-Fi or a router that forgot the
// connection: its processes are stopped, so the connection stays open and silent.
#include "any_server.h"
#include "deploy_messages.h"
#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>

using namespace pkp;
using namespace pkp::test;
using Kind = AnyServer::Kind;

namespace {

// Presses cancel `cancelAfterMs` after the server went silent, when that is set.
class StallingObserver : public RecordingObserver {
public:
    // Asked from more than one thread.
    bool cancelled() const override
    {
        const qint64 since = silentSince.load();
        return RecordingObserver::cancelled() ||
               (cancelAfterMs >= 0 && since >= 0 && now() - since >= cancelAfterMs);
    }
    void goneSilent() { silentSince = now(); }
    int cancelAfterMs = -1;

private:
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::atomic<qint64> silentSince{-1};
};

} // namespace

class TestStalledServer : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SiteFixture> site_;

    void servers_data(bool perConnection)
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("tls");
        QTest::newRow("SFTP, sshd") << Kind::Sshd << false;
        QTest::newRow("FTP, vsftpd") << Kind::Vsftpd << false;
        QTest::newRow("FTPS, vsftpd") << Kind::Vsftpd << true;
        // pyftpdlib serves every connection from one process: stopped, it is stopped whole.
        if (!perConnection) {
            QTest::newRow("FTP, pyftpdlib") << Kind::Pyftpdlib << false;
            QTest::newRow("FTPS, pyftpdlib") << Kind::Pyftpdlib << true;
        }
    }

    // Each file on the server is the folder's, byte for byte, and nothing else is there.
    void verifyServerHolds(const AnyServer& server, QStringList names)
    {
        names.sort();
        QCOMPARE(filesBelow(server.remote()), names);
        for (const QString& name : names)
            QCOMPARE(fileBytes(server.remote(name)), site_->read(name));
    }

private Q_SLOTS:
    void init()
    {
        site_ = std::make_unique<SiteFixture>();
        QVERIFY(site_->isValid());
    }

    void cleanup() { site_.reset(); }

    // The session goes silent after two files: after the stall limit the run connects anew,
    // as after a dropped connection, and finishes.
    void silentSessionIsReplacedAndTheRunFinishes_data() { servers_data(true); }
    void silentSessionIsReplacedAndTheRunFinishes()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, tls);
        if (!AnyServer::available(kind))
            QSKIP("vsftpd is not installed or the tests do not run as root");
        AnyServer server(kind, tls, *site_);
        QVERIFY(server.start());
        const QStringList pages = site_->writePages(5);
        StallingObserver observer;
        observer.afterFile = [&](int done) {
            if (done == 2)
                signalSessions(server.processId(), SIGSTOP);
        };
        // Long enough for a TLS handshake on a loaded machine.
        PublishRequest request = server.request(pages);
        request.limits.stallMs = 2000;
        Result<TransferSummary> result = publishSite(request, observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->filesSent, 6);
        verifyServerHolds(server, QStringList(pages) << QStringLiteral("index.htm"));
        StallingObserver again;
        QCOMPARE(publishSite(server.request(pages), again)->filesSent, 0);
        signalSessions(server.processId(), SIGCONT);
    }

    // The whole server goes silent: every new connection stalls too, and the run ends with
    // the lost connection; what was confirmed is kept and the next run sends the rest.
    void silentServerEndsWithTheLostConnection_data() { servers_data(false); }
    void silentServerEndsWithTheLostConnection()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, tls);
        if (!AnyServer::available(kind))
            QSKIP("vsftpd is not installed or the tests do not run as root");
        AnyServer server(kind, tls, *site_);
        QVERIFY(server.start());
        const QStringList pages = site_->writePages(5);
        StallingObserver observer;
        observer.afterFile = [&](int done) {
            if (done == 2)
                signalServer(server.processId(), SIGSTOP);
        };
        PublishRequest request = server.request(pages);
        request.limits.stallMs = 2000;
        request.limits.reconnectWaitsMs = {20};
        Result<TransferSummary> result = publishSite(request, observer);
        // The file under way is named as the user knows it, not as it travels.
        QCOMPARE(result.error(),
                 QString::fromUtf8(msg::kConnectionLost) + QStringLiteral(" (qph00002.htm)"));
        QCOMPARE(observer.filesDone, 2);

        signalServer(server.processId(), SIGCONT);
        StallingObserver next;
        Result<TransferSummary> rest = publishSite(server.request(pages), next);
        QVERIFY2(rest.ok(), qPrintable(rest.error()));
        QCOMPARE(rest->filesSent, 4);
        verifyServerHolds(server, QStringList(pages) << QStringLiteral("index.htm"));
    }

    // キャンセル during the silence ends the run long before any limit would: here the stall
    // limit is ten minutes, so a run that waits for it does not end within the test's time.
    void cancelDuringTheSilenceEndsTheRun_data() { servers_data(false); }
    void cancelDuringTheSilenceEndsTheRun()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, tls);
        if (!AnyServer::available(kind))
            QSKIP("vsftpd is not installed or the tests do not run as root");
        AnyServer server(kind, tls, *site_);
        QVERIFY(server.start());
        const QStringList pages = site_->writePages(5);
        StallingObserver observer;
        observer.cancelAfterMs = 300;
        observer.afterFile = [&](int done) {
            if (done == 2) {
                signalServer(server.processId(), SIGSTOP);
                observer.goneSilent();
            }
        };
        PublishRequest request = server.request(pages);
        request.limits.stallMs = 600000;
        Result<TransferSummary> result = publishSite(request, observer);
        QCOMPARE(result.error(), QString::fromUtf8(msg::kCancelled));

        signalServer(server.processId(), SIGCONT);
        StallingObserver next;
        Result<TransferSummary> rest = publishSite(server.request(pages), next);
        QVERIFY2(rest.ok(), qPrintable(rest.error()));
        QCOMPARE(rest->filesSent, 4);
        verifyServerHolds(server, QStringList(pages) << QStringLiteral("index.htm"));
    }
};

QTEST_GUILESS_MAIN(TestStalledServer)
#include "test_stalled_server.moc"
