// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures with Japanese names and blanks, as Japanese users name them, on every server.
#include "any_server.h"
#include "publisher.h"
#include "site_fixture.h"

#include <QTest>

using namespace pkp;
using namespace pkp::test;
using Kind = AnyServer::Kind;

class TestUtf8Names : public QObject {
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

    void picturesGoUnderTheirUtf8Names_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("serverTakesUtf8");
        QTest::newRow("SFTP, sshd") << Kind::Sshd << false << true;
        QTest::newRow("FTP, vsftpd") << Kind::Vsftpd << false << true;
        QTest::newRow("FTPS, vsftpd") << Kind::Vsftpd << true << true;
        QTest::newRow("FTP, pyftpdlib") << Kind::Pyftpdlib << false << true;
        QTest::newRow("FTPS, pyftpdlib") << Kind::Pyftpdlib << true << true;
        // A server whose FEAT does not offer UTF8 gets plain names only; the rest are named.
        QTest::newRow("FTP, no UTF8 offered") << Kind::Pyftpdlib << false << false;
    }

    // The names travel as the UTF-8 a browser asks for, whatever the page's encoding; the
    // next run finds them on the server by those names and sends nothing.
    void picturesGoUnderTheirUtf8Names()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, tls);
        QFETCH(bool, serverTakesUtf8);
        if (!AnyServer::available(kind))
            QSKIP("vsftpd is not installed or the tests do not run as root");
        AnyServer server(kind, tls, *site_, !serverTakesUtf8);
        QVERIFY(server.start());
        // 写真.gif and img/日本/x.png as a Shift_JIS page writes them.
        const QStringList pages =
            site_->writePages(2, "<img src=\"\x8e\xca\x90\x5e.gif\"><img src=\"a b.png\">"
                                 "<img src=\"img/\x93\xfa\x96\x7b/x.png\">");
        const QStringList pictures{QStringLiteral("写真.gif"), QStringLiteral("a b.png"),
                                   QStringLiteral("img/日本/x.png")};
        site_->write(pictures[0], "GIF89a photo");
        site_->write(pictures[1], "\x89PNG blank");
        site_->write(pictures[2], "\x89PNG deep");

        RecordingObserver first;
        Result<TransferSummary> sent = publishSite(server.request(pages), first);
        QVERIFY2(sent.ok(), qPrintable(sent.error()));
        QStringList held = QStringList(pages) << QStringLiteral("index.htm");
        if (serverTakesUtf8) {
            held << pictures;
            QCOMPARE(sent->unsendable, QStringList());
        } else {
            QCOMPARE(sent->unsendable, pictures);
        }
        QCOMPARE(sent->filesSent, held.size());
        held.sort();
        QCOMPARE(filesBelow(server.remote()), held);
        for (const QString& name : held)
            QCOMPARE(fileBytes(server.remote(name)), site_->read(name));

        RecordingObserver again;
        Result<TransferSummary> next = publishSite(server.request(pages), again);
        QVERIFY2(next.ok(), qPrintable(next.error()));
        QCOMPARE(next->filesSent, 0);
    }
};

QTEST_GUILESS_MAIN(TestUtf8Names)
#include "test_utf8_names.moc"
