// SPDX-License-Identifier: GPL-3.0-or-later
// A server that stops answering part way, as behind a dead Wi-Fi or a router that forgot the
// connection: its processes are stopped, so the connection stays open and silent.
#include "deploy_messages.h"
#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"
#include "vsftpd_server.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>

#include <sys/stat.h>

using namespace pkp;
using namespace pkp::test;

namespace {

enum class Kind { Sshd, Vsftpd, Pyftpdlib };

} // namespace

Q_DECLARE_METATYPE(Kind)

namespace {

// One of the real servers, started on a free port, with the target that reaches it.
class AnyServer {
public:
    AnyServer(Kind kind, bool tls, SiteFixture& site) : kind_(kind), tls_(tls), site_(site) {}

    bool start()
    {
        switch (kind_) {
        case Kind::Sshd:
            ssh_ = std::make_unique<SshServer>();
            if (!openToAll(site_.folder() + QStringLiteral("..")) ||
                ::chmod(QFile::encodeName(site_.serverRoot()).constData(), 0777) != 0 ||
                !ssh_->start())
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
            vsftpd_ = std::make_unique<VsftpdServer>(site_.serverRoot(),
                                                     VsftpdServer::Options{tls_, 0});
            return vsftpd_->start();
        case Kind::Pyftpdlib:
            ftp_ = std::make_unique<FtpServer>(site_.serverRoot(), FtpServer::Options{tls_});
            return ftp_->start();
        }
        return false;
    }

    qint64 processId() const
    {
        return ssh_ ? ssh_->processId() : vsftpd_ ? vsftpd_->processId() : ftp_->processId();
    }

    PublishRequest request(const QStringList& pages) const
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

    QString remote(const QString& name = {}) const
    {
        return site_.serverRoot() + QStringLiteral("/www/site/") + name;
    }

private:
    QString knownHosts() const { return site_.folder() + QStringLiteral("../known_hosts"); }

    Kind kind_;
    bool tls_;
    SiteFixture& site_;
    std::unique_ptr<SshServer> ssh_;
    std::unique_ptr<VsftpdServer> vsftpd_;
    std::unique_ptr<FtpServer> ftp_;
};

// Stops the server's sessions (or the whole server) once `after` files are confirmed, and
// presses cancel `cancelAfterMs` into the silence when that is set.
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

    static bool needsRoot(Kind kind) { return kind == Kind::Vsftpd; }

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
        if (needsRoot(kind) && !VsftpdServer::available())
            QSKIP("vsftpd is not installed or the tests do not run as root");
        AnyServer server(kind, tls, *site_);
        QVERIFY(server.start());
        const QStringList pages = site_->writePages(5);
        StallingObserver observer;
        observer.afterFile = [&](int done) {
            if (done == 2)
                signalSessions(server.processId(), SIGSTOP);
        };
        PublishRequest request = server.request(pages);
        request.limits.stallMs = 1000;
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
        if (needsRoot(kind) && !VsftpdServer::available())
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
        request.limits.stallMs = 700;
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
        if (needsRoot(kind) && !VsftpdServer::available())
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
