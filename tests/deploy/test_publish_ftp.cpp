// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_messages.h"
#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"
#include "transfer_record.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace pkp;
using namespace pkp::test;

namespace {

QString message(const char* text)
{
    return QString::fromUtf8(text);
}

QString firstPart(const QString& error)
{
    return error.section(u' ', 0, 0);
}

} // namespace

class TestPublishFtp : public QObject {
    Q_OBJECT

private:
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

    void transfersOnlyWhatChanged_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("folder");
        QTest::newRow("FTP, below the login folder") << false << QStringLiteral("www/site");
        QTest::newRow("FTPS, absolute folder") << true << QStringLiteral("/www/site/");
    }

    void transfersOnlyWhatChanged()
    {
        QFETCH(bool, tls);
        QFETCH(QString, folder);
        FtpServer server(site_->serverRoot(), FtpServer::Options{tls, false, false});
        QVERIFY(server.start());
        QStringList pages = site_->writePages(4, "<img src='pics/a.jpg'>");
        site_->write(QStringLiteral("pics/a.jpg"), QByteArray("\xff\xd8\xff\x00\x10", 5));
        const PublishRequest request =
            site_->request(target(server, tls, folder), pages, FtpServer::password());

        RecordingObserver first;
        Result<TransferSummary> sent = publishSite(request, first);
        QVERIFY2(sent.ok(), qPrintable(sent.error()));
        QCOMPARE(first.sent.last(), QStringLiteral("index.htm"));
        QStringList expected = QStringList(pages)
                               << QStringLiteral("index.htm") << QStringLiteral("pics/a.jpg");
        expected.sort();
        QCOMPARE(filesBelow(remote()), expected);
        for (const QString& name : expected)
            QCOMPARE(fileBytes(remote(name)), site_->read(name));

        RecordingObserver again;
        QCOMPARE(publishSite(request, again)->filesSent, 0);

        site_->write(pages[3], "<html>changed</html>");
        const QString gone = pages.takeAt(0);
        site_->writeIndex(pages);
        PublishRequest changed = request;
        changed.pages = pages;
        RecordingObserver third;
        Result<TransferSummary> update = publishSite(changed, third);
        QVERIFY2(update.ok(), qPrintable(update.error()));
        QCOMPARE(third.sent, QStringList({pages[2], QStringLiteral("index.htm")}));
        QCOMPARE(update->filesRemoved, 1);
        QVERIFY(!QFile::exists(remote(gone)));
        QCOMPARE(fileBytes(remote(pages[2])), site_->read(pages[2]));
        QCOMPARE(server.logins(), 3);
    }

    // A folder prepared by someone else: nothing its links point at reaches the server, and a
    // transfer record that is a link stops the transfer before anything is sent or recorded.
    void linksOutOfTheFolderSendNothingOfTheirTargets_data()
    {
        QTest::addColumn<bool>("recordLinked");
        QTest::newRow("pages, picture, index and recovery files") << false;
        QTest::newRow("the transfer record too") << true;
    }

    void linksOutOfTheFolderSendNothingOfTheirTargets()
    {
        QFETCH(bool, recordLinked);
        FtpServer server(site_->serverRoot(), FtpServer::Options{false, false, false});
        QVERIFY(server.start());
        const QByteArray secret = "ssh-ed25519 AAAA the user's own key";
        site_->write(QStringLiteral("../outside/authorized_keys"), secret);
        const QString keys = site_->outside(QStringLiteral("authorized_keys"));
        const QStringList pages = site_->writeLinksTo(keys);
        const QString otherDatabase = site_->outside(QStringLiteral("other.sqlite"));
        if (recordLinked) {
            TransferRecord other; // another program's database, as SQLite writes one
            QVERIFY(other.open(otherDatabase));
            other.close();
            QVERIFY(QFile::link(otherDatabase, site_->recordPath()));
        }
        const QByteArray databaseBefore = fileBytes(otherDatabase);
        const QStringList outsideBefore = filesBelow(site_->outside(QString()));

        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSite(site_->request(target(server, false, QStringLiteral("www/site")), pages,
                                       FtpServer::password()),
                        observer);

        if (recordLinked) {
            QVERIFY(!result);
            QCOMPARE(
                result.error(),
                message(msg::kRecordIsLink).arg(QDir::toNativeSeparators(site_->recordPath())));
            QCOMPARE(filesBelow(site_->serverRoot()), QStringList());
        } else {
            QVERIFY2(result.ok(), qPrintable(result.error()));
            QCOMPARE(result->skipped,
                     QStringList({QStringLiteral("key.gif"), QStringLiteral("qph00001.htm"),
                                  QStringLiteral("index.htm")}));
            QCOMPARE(filesBelow(remote()), QStringList{QStringLiteral("qph00000.htm")});
        }
        QCOMPARE(filesHolding(site_->serverRoot(), secret), QStringList());
        QCOMPARE(fileBytes(keys), secret);
        QCOMPARE(fileBytes(otherDatabase), databaseBefore);
        QCOMPARE(filesBelow(site_->outside(QString())), outsideBefore);
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        const QString right = FtpServer::password();
        QTest::newRow("wrong password")
            << false << false << false << QStringLiteral("wrong") << message(msg::kLoginRefused);
        QTest::newRow("wrong password, FTPS")
            << true << false << false << QStringLiteral("x") << message(msg::kLoginRefused);
        QTest::newRow("no write permission")
            << false << true << false << right << message(msg::kPermissionDenied);
        QTest::newRow("disk full") << true << false << true << right << message(msg::kNoSpace);
    }

    void refusals()
    {
        QFETCH(bool, tls);
        QFETCH(bool, readOnly);
        QFETCH(bool, diskFull);
        QFETCH(QString, password);
        QFETCH(QString, expected);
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
        QVERIFY(healthy.start(server.port()));
        const PublishRequest retry = site_->request(
            target(healthy, tls, QStringLiteral("www/site")), pages, FtpServer::password());
        RecordingObserver second;
        QCOMPARE(publishSite(retry, second)->filesSent, 3);
    }

    void certificateFromAnUnknownAuthorityIsRefused()
    {
        FtpServer server(site_->serverRoot(), FtpServer::Options{true, false, false});
        QVERIFY(server.start());
        const QStringList pages = site_->writePages(1);
        TransferTarget t = target(server, true, QStringLiteral("www/site"));
        t.caFile.clear();
        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSite(site_->request(t, pages, FtpServer::password()), observer);
        QCOMPARE(result.error(), message(msg::kCertificateRefused));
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
        QCOMPARE(result->filesSent, 4);
        QCOMPARE(fileBytes(remote(pages[2])), site_->read(pages[2]));
    }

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
