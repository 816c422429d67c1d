// SPDX-License-Identifier: GPL-3.0-or-later
// A change made on the server to a file the program sent, to the same size and at once, as
// another program or the host's own file manager makes it.
#include "any_server.h"
#include "publisher.h"
#include "site_fixture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTest>

using namespace pkp;
using namespace pkp::test;
using Kind = AnyServer::Kind;

class TestServerChanges : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SiteFixture> site_;

private Q_SLOTS:
    void init()
    {
        site_ = std::make_unique<SiteFixture>();
        QVERIFY(site_->isValid());
    }

    void cleanup() { site_.reset(); }

    void sameSizeChangeAtOnceIsCaught_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("tls");
        // sshd takes setstat; vsftpd MDTM with a time, its listing down to the minute;
        // pyftpdlib MFMT, its MLSD down to the second.
        QTest::newRow("SFTP, sshd") << Kind::Sshd << false;
        QTest::newRow("FTP, vsftpd") << Kind::Vsftpd << false;
        QTest::newRow("FTPS, vsftpd") << Kind::Vsftpd << true;
        QTest::newRow("FTP, pyftpdlib") << Kind::Pyftpdlib << false;
        QTest::newRow("FTPS, pyftpdlib") << Kind::Pyftpdlib << true;
    }

    // The files sent carry a time a minute before the server's now, which no later write can
    // give them: a change in the same second, or the same minute of a listing, still shows.
    void sameSizeChangeAtOnceIsCaught()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, tls);
        if (!AnyServer::available(kind))
            QSKIP("vsftpd is not installed or the tests do not run as root");
        AnyServer server(kind, tls, *site_);
        QVERIFY(server.start());
        const QStringList pages = site_->writePages(2);
        RecordingObserver first;
        Result<TransferSummary> sent = publishSite(server.request(pages), first);
        QVERIFY2(sent.ok(), qPrintable(sent.error()));
        const QString changed = server.remote(pages[0]);
        QVERIFY(QFileInfo(changed).lastModified() <= QDateTime::currentDateTime().addSecs(-50));

        QFile file(changed);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes[bytes.size() - 3] = 'X';
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
        file.close();

        RecordingObserver next;
        Result<TransferSummary> again = publishSite(server.request(pages), next);
        QVERIFY2(again.ok(), qPrintable(again.error()));
        QCOMPARE(next.sent, QStringList{pages[0]});
        QCOMPARE(fileBytes(changed), site_->read(pages[0]));
        RecordingObserver last;
        QCOMPARE(publishSite(server.request(pages), last)->filesSent, 0);
    }
};

QTEST_GUILESS_MAIN(TestServerChanges)
#include "test_server_changes.moc"
