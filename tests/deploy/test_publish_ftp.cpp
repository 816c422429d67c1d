// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_messages.h"
#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"
#include "utf8_text.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace pkp;
using namespace pkp::test;

namespace {

// Publishes small sites to a local FTP server, with and without TLS, and checks the reported
// error, the files on the server's disk and the count of logins. Each test and each data row
// starts with a new site folder. The tests describe the server in a TransferTarget, run
// publishSite() and then look below the server's root directly, without going through FTP. The
// folder given to the target and the one remote() looks into must therefore be the same.
QString firstPart(const QString& error)
{
    // Keeps the text before the first space, so details after it do not matter. A text without a
    // space comes back whole, so an expected message must not hold one.
    return error.section(u' ', 0, 0);
}

} // namespace

class TestPublishFtp : public QObject {
    Q_OBJECT

private:
    // The tls flag says how the client connects, not what the server demands;
    // plainFtpToATlsOnlyServerSendsNoPassword() sets the two apart on purpose.
    TransferTarget target(const FtpServer& server, bool tls, const QString& folder) const
    {
        TransferTarget t;
        t.method = tls ? TransferMethod::Ftps : TransferMethod::Ftp;
        t.host = QStringLiteral("127.0.0.1");
        t.port = server.port();
        t.user = FtpServer::user();
        t.folder = folder;
        t.caFile = tls ? server.caFile() : QString();
        return t;
    }

    // Without a name this is the site's folder itself, with its closing slash.
    QString remote(const QString& name = {}) const
    {
        return site_->serverRoot() + QStringLiteral("/www/site/") + name;
    }

    std::unique_ptr<SiteFixture> site_;

private Q_SLOTS:
    void init()
    {
        site_ = std::make_unique<SiteFixture>();
        QVERIFY(site_->isValid());
    }

    void cleanup() { site_.reset(); }

    // A row has one thing wrong at a time; the two with a server fault log in with the right
    // password.
    void refusals_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        const QString right = FtpServer::password();
        QTest::newRow("wrong password")
            << false << false << false << QStringLiteral("wrong") << u8(msg::kLoginRefused);
        QTest::newRow("wrong password, FTPS")
            << true << false << false << QStringLiteral("x") << u8(msg::kLoginRefused);
        QTest::newRow("no write permission")
            << false << true << false << right << u8(msg::kPermissionDenied);
        QTest::newRow("disk full") << true << false << true << right << u8(msg::kNoSpace);
    }

    // Runs twice: first against the refusing server, then against a healthy one, which shows that
    // the failed run left no file marked as sent.
    void refusals()
    {
        QFETCH(bool, tls);
        QFETCH(bool, readOnly);
        QFETCH(bool, diskFull);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        // Made beforehand, so that a missing folder cannot be the reason for the refusal.
        QDir().mkpath(remote());
        FtpServer server(site_->serverRoot(), FtpServer::Options{tls, readOnly, diskFull});
        QVERIFY(server.start());
        const QStringList pages = site_->writePages(2);
        const PublishRequest request =
            site_->request(target(server, tls, QStringLiteral("www/site")), pages, password);
        RecordingObserver observer;
        Result<TransferSummary> result = publishSite(request, observer);
        QCOMPARE(firstPart(result.error()), expected);
        QCOMPARE(filesBelow(remote()), QStringList());
        // Nothing was recorded as sent: once the server accepts, everything goes.
        server.stop();
        FtpServer healthy(site_->serverRoot(), FtpServer::Options{tls, false, false});
        // The same port is needed because a target is told apart by its port too. Another port
        // would be a new target with nothing sent yet, and the count below would prove nothing.
        QVERIFY(healthy.start(server.port()));
        const PublishRequest retry = site_->request(
            target(healthy, tls, QStringLiteral("www/site")), pages, FtpServer::password());
        RecordingObserver second;
        // Two pages and index.htm make three files.
        QCOMPARE(publishSite(retry, second)->filesSent, 3);
    }

    void certificateFromAnUnknownAuthorityIsRefused()
    {
        FtpServer server(site_->serverRoot(), FtpServer::Options{true, false, false});
        QVERIFY(server.start());
        const QStringList pages = site_->writePages(1);
        TransferTarget t = target(server, true, QStringLiteral("www/site"));
        // Without the server's CA file nothing vouches for its certificate. No login may be
        // counted, so the refusal has to come before the password is sent.
        t.caFile.clear();
        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSite(site_->request(t, pages, FtpServer::password()), observer);
        QCOMPARE(result.error(), u8(msg::kCertificateRefused));
        QCOMPARE(server.logins(), 0);
    }

    // TLS 1.2 is asked for first, as servers break at 1.3; one that speaks only 1.3 still works.
    void serverOfTls13OnlyIsStillReached()
    {
        FtpServer server(site_->serverRoot(), FtpServer::Options{true, false, false, true});
        QVERIFY(server.start());
        const QStringList pages = site_->writePages(3);
        const PublishRequest request = site_->request(
            target(server, true, QStringLiteral("www/site")), pages, FtpServer::password());
        RecordingObserver observer;
        Result<TransferSummary> result = publishSite(request, observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        // Three pages and index.htm.
        QCOMPARE(result->filesSent, 4);
        QCOMPARE(fileBytes(remote(pages[2])), site_->read(pages[2]));
    }

    // The server insists on TLS while the target asks for plain FTP. The run must fail, with
    // whatever message, before a login is counted.
    void plainFtpToATlsOnlyServerSendsNoPassword()
    {
        FtpServer server(site_->serverRoot(), FtpServer::Options{true, false, false});
        QVERIFY(server.start());
        const QStringList pages = site_->writePages(1);
        TransferTarget t = target(server, false, QStringLiteral("www/site"));
        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSite(site_->request(t, pages, FtpServer::password()), observer);
        QVERIFY(!result.ok());
        QCOMPARE(server.logins(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPublishFtp)
#include "test_publish_ftp.moc"
