// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_messages.h"
#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"
#include "vsftpd_server.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace pkp;
using namespace pkp::test;

// Publishes a site with many pages and one large file to a real vsftpd, once by FTP and once by
// FTPS, and compares the server's disk with the source. The test is skipped where vsftpd cannot be
// run. A new site is made for each row, and the server, started inside the test, serves a folder
// of it.
class TestPublishVsftpd : public QObject {
    Q_OBJECT

private:
    TransferTarget target(const VsftpdServer& server, bool tls) const
    {
        TransferTarget t;
        t.method = tls ? TransferMethod::Ftps : TransferMethod::Ftp;
        t.host = QStringLiteral("127.0.0.1");
        t.port = server.port();
        t.user = VsftpdServer::user();
        t.folder = QStringLiteral("www/site");
        t.caFile = tls ? server.caFile() : QString();
        return t;
    }

    QString remote(const QString& name = {}) const
    {
        return site_->serverRoot() + QStringLiteral("/www/site/") + name;
    }

    // Compares the whole list of names first, so a surplus file fails as well as a missing one;
    // the names are sorted to match the listing. A failed check returns from this helper but not
    // from its caller.
    void verifyServerHolds(const QStringList& names)
    {
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(filesBelow(remote()), sorted);
        for (const QString& name : names)
            QCOMPARE(fileBytes(remote(name)), site_->read(name));
    }

    std::unique_ptr<SiteFixture> site_;

private Q_SLOTS:
    void init()
    {
        if (!VsftpdServer::available())
            QSKIP("vsftpd is not installed or the tests do not run as root");
        site_ = std::make_unique<SiteFixture>();
        QVERIFY(site_->isValid());
        // vsftpd refuses a root its login can write; the site goes below a folder it can.
        QVERIFY(openToAll(site_->serverRoot()));
        QVERIFY(QDir().mkpath(site_->serverRoot() + QStringLiteral("/www")));
        // The mode mkpath() gives depends on the process's umask, so the write permission for the
        // server's login is set explicitly.
        QVERIFY(::chmod(QFile::encodeName(site_->serverRoot() + QStringLiteral("/www")).constData(),
                        0777) == 0);
    }

    void cleanup() { site_.reset(); }

    void methods_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("FTP") << false;
        QTest::newRow("FTPS, session reuse required") << true;
    }

    // Many data connections in one run, and one large file at the newest TLS.
    void wholeSiteGoesInOneRun_data() { methods_data(); }
    void wholeSiteGoesInOneRun()
    {
        QFETCH(bool, tls);
        VsftpdServer server(site_->serverRoot(), {tls});
        QVERIFY2(server.start(), qPrintable(server.log()));
        // Each page refers to big.jpg, which makes the picture part of the site: 24 pages, the
        // picture and index.htm are the 26 files expected below.
        const QStringList pages = site_->writePages(24, "<img src=big.jpg>");
        QByteArray big(2 * 1024 * 1024, '\0');
        // The pattern repeats after 251 bytes, which divides no power of two, so a block of such a
        // size that is lost or swapped changes the content. Byte 1 is 7919 % 251 = 138.
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char(i * 7919 % 251);
        site_->write(QStringLiteral("big.jpg"), big);
        RecordingObserver observer;
        Result<TransferSummary> sent = publishSite(
            site_->request(target(server, tls), pages, VsftpdServer::password()), observer);
        QVERIFY2(sent.ok(), qPrintable(sent.error() + server.log().right(3000)));
        QCOMPARE(sent->filesSent, 26);
        verifyServerHolds(QStringList(pages)
                          << QStringLiteral("big.jpg") << QStringLiteral("index.htm"));
        // However many data connections the files took, they must all belong to one login.
        QCOMPARE(server.logins(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPublishVsftpd)
#include "test_publish_vsftpd.moc"
