// SPDX-License-Identifier: GPL-3.0-or-later
// The preview server on a real socket: what it serves, byte for byte, and what it refuses.
#include "http_probe.h"
#include "preview_server.h"
#include "project_fixture.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;
using namespace pkp::test;

namespace {

// ｹﾞｽﾄﾌﾞｯｸ and あ in Shift_JIS, as a page of the site holds them.
const QByteArray kPage = "<html><head><title>\xB9\xDE\xBD\xC4\xCC\xDE\xAF\xB8</title></head>"
                         "<body>\x82\xA0</body></html>\r\n";
// The length is given because the bytes hold a zero; without it the array would end after
// "GIF89a", six bytes instead of ten.
const QByteArray kPicture("GIF89a\0\1\2\xFF", 10);
// Lies in a file beside the site folder. The refusal tests search the replies for it, so a leak
// shows even if the status looks right.
const QByteArray kSecret = "not part of the site\r\n";

} // namespace

// All tests share one server and one folder tree, both made in initTestCase. The requests take the
// port and token from the server itself, and a test that points it at another folder must point it
// back.
class TestPreviewServer : public QObject {
    Q_OBJECT

private:
    // Ends in a slash because file names are appended to it directly.
    QString site() const { return dir_.path() + QStringLiteral("/site/"); }

    HttpReply get(const QByteArray& path, const QByteArray& method = "GET")
    {
        return probeHttp(server_->port(), httpRequest(method, path));
    }

    // The path of a file of the site as the server's own address names it.
    QByteArray served(const char* name) const
    {
        return '/' + server_->token().toLatin1() + '/' + name;
    }

    // Declared before the server, so it is destroyed after it: the folder outlives the server that
    // reads from it.
    QTemporaryDir dir_;
    std::unique_ptr<PreviewServer> server_;
    QString address_;

private Q_SLOTS:
    // Lays out the site with a sibling folder "outside", and puts links in the site that lead out
    // of it as well as one that stays inside. The files must exist before the first request, and
    // the server must exist before the data functions ask for its token.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir().mkpath(site() + QStringLiteral("img")));
        QVERIFY(QDir().mkpath(dir_.path() + QStringLiteral("/outside")));
        QVERIFY(fixture::writeBytes(site() + QStringLiteral("index.htm"), kPage));
        // The extra "2" tells this page from index.htm, so serving the wrong file cannot pass.
        QVERIFY(fixture::writeBytes(site() + QStringLiteral("qph00000.htm"), kPage + "2"));
        QVERIFY(fixture::writeBytes(site() + QStringLiteral("img/logo.gif"), kPicture));
        QVERIFY(fixture::writeBytes(dir_.path() + QStringLiteral("/outside/secret.htm"), kSecret));
        QVERIFY(QFile::link(dir_.path() + QStringLiteral("/outside/secret.htm"),
                            site() + QStringLiteral("out.htm")));
        QVERIFY(QFile::link(dir_.path() + QStringLiteral("/outside"),
                            site() + QStringLiteral("outdir")));
        QVERIFY(
            QFile::link(site() + QStringLiteral("index.htm"), site() + QStringLiteral("same.htm")));
        server_ = std::make_unique<PreviewServer>();
        // No port is taken until the first address is asked for; the next line is what makes the
        // server listen.
        QCOMPARE(server_->port(), 0);
        address_ = server_->addressOf(site(), QStringLiteral("index.htm"));
    }

    void addressNamesLoopbackPortAndToken()
    {
        QVERIFY(server_->port() > 0);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                    .match(server_->token())
                    .hasMatch());
        QCOMPARE(address_, QStringLiteral("http://127.0.0.1:%1/%2/index.htm")
                               .arg(server_->port())
                               .arg(server_->token()));
        // The same server goes on serving: the next preview keeps its port and token.
        QCOMPARE(server_->addressOf(site(), QStringLiteral("qph00000.htm")),
                 QStringLiteral("http://127.0.0.1:%1/%2/qph00000.htm")
                     .arg(server_->port())
                     .arg(server_->token()));
        // A second server must draw its own token, so an address from one does not open the other.
        PreviewServer other;
        other.addressOf(site(), QStringLiteral("index.htm"));
        QVERIFY(other.token() != server_->token());
    }

    // The HTML rows expect the character set in the header, while the picture has a plain type.
    // Each row also compares the body, so bytes changed on the way, such as the zero in the
    // picture, would show.
    void servesTheFileWithItsType_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("index") << QByteArray("index.htm")
                               << QByteArray("text/html; charset=Shift_JIS") << kPage;
        QTest::newRow("page") << QByteArray("qph00000.htm")
                              << QByteArray("text/html; charset=Shift_JIS") << kPage + "2";
        QTest::newRow("picture in a folder")
            << QByteArray("img/logo.gif") << QByteArray("image/gif") << kPicture;
        // A link is judged by where it leads: this one ends at index.htm within the site and is
        // served, unlike out.htm in the refusal rows.
        QTest::newRow("link that stays inside")
            << QByteArray("same.htm") << QByteArray("text/html; charset=Shift_JIS") << kPage;
        // %30 is the digit 0, so the name decodes to qph00000.htm and must give that page.
        QTest::newRow("escaped name") << QByteArray("qph%30%30000.htm")
                                      << QByteArray("text/html; charset=Shift_JIS") << kPage + "2";
    }

    void servesTheFileWithItsType()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, bytes);
        const HttpReply reply = get(served(name.constData()));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.headers.value("content-type"), type);
        QCOMPARE(reply.body, bytes);
        // Keeps the browser from showing a stored copy when a page is previewed again after a
        // change.
        QCOMPARE(reply.headers.value("cache-control"), QByteArray("no-store"));
    }

    // The headers must be those of a GET, with the length of the whole page, though no body
    // follows.
    void headTellsWithoutTheBody()
    {
        const HttpReply reply = get(served("index.htm"), "HEAD");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.headers.value("content-type"), QByteArray("text/html; charset=Shift_JIS"));
        QCOMPARE(reply.headers.value("content-length"), QByteArray::number(kPage.size()));
        QCOMPARE(reply.body, QByteArray());
    }

    void refusesWhatIsNotAFileOfTheSite_data()
    {
        QTest::addColumn<QByteArray>("path");
        // Can be read here because initTestCase runs before any data function.
        const QByteArray token = '/' + server_->token().toLatin1();
        QTest::newRow("wrong token") << QByteArray("/0123456789abcdef0123456789abcdef/index.htm");
        // Index 0 is the slash, so index 1 is the first letter of the token. An "a" becomes "b"
        // and anything else becomes "a", which gives a token of the right length that surely
        // differs.
        QTest::newRow("token changed in one letter")
            << QByteArray(token).replace(1, 1, token.at(1) == 'a' ? "b" : "a") + "/index.htm";
        QTest::newRow("no token") << QByteArray("/index.htm");
        QTest::newRow("the folder") << token + '/';
        QTest::newRow("the folder without slash") << token;
        QTest::newRow("a sub folder") << token + "/img";
        // The file aimed at by this row and the next two exists, so a 404 means that the way out
        // was refused, not that nothing was found. The three differ in how they write it: plain,
        // with the dots escaped, and with the slashes escaped.
        QTest::newRow("up and out") << token + "/../outside/secret.htm";
        QTest::newRow("escaped dots") << token + "/%2e%2e/outside/secret.htm";
        QTest::newRow("escaped slash") << token + "/..%2Foutside%2Fsecret.htm";
        QTest::newRow("link to a file outside") << token + "/out.htm";
        // Here the link is a folder in the middle of the path, so checking only the last name for
        // a link would miss it.
        QTest::newRow("link to a folder outside") << token + "/outdir/secret.htm";
        QTest::newRow("missing file") << token + "/qph00009.htm";
        // After the token and its slash the rest reads "/etc/passwd", which must not be taken as a
        // path from the root.
        QTest::newRow("absolute path") << token + "//etc/passwd";
    }

    void refusesWhatIsNotAFileOfTheSite()
    {
        QFETCH(QByteArray, path);
        const HttpReply reply = get(path);
        // Every refusal gives the same status as a missing file, so the reply does not tell
        // whether something is there.
        QCOMPARE(reply.status, 404);
        QVERIFY(!reply.body.contains(kSecret));
        QVERIFY(!reply.body.contains("<title>"));
    }

    void refusesOtherMethods_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("POST") << QByteArray("POST");
        QTest::newRow("PUT") << QByteArray("PUT");
        QTest::newRow("DELETE") << QByteArray("DELETE");
    }

    void refusesOtherMethods()
    {
        QFETCH(QByteArray, method);
        const HttpReply reply = get(served("index.htm"), method);
        QCOMPARE(reply.status, 405);
        QVERIFY(!reply.body.contains("<title>"));
        // The file on disk must be untouched too: a PUT or DELETE may neither replace nor remove
        // it.
        QCOMPARE(fixture::readBytes(site() + QStringLiteral("index.htm")), kPage);
    }

    void listensOnLoopbackOnly()
    {
        for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
            // Leaves the machine's other IPv4 addresses. Where there are none, only the IPv6 check
            // below is made.
            if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            QTcpSocket socket;
            socket.connectToHost(address, quint16(server_->port()));
            QVERIFY2(!socket.waitForConnected(2000), qPrintable(address.toString()));
        }
        QTcpSocket loopback;
        loopback.connectToHost(QHostAddress::LocalHostIPv6, quint16(server_->port()));
        QVERIFY(!loopback.waitForConnected(2000));
    }

    void showsOnlyTheFolderOfTheLastPreview()
    {
        QTemporaryDir otherSite;
        fixture::writeBytes(otherSite.filePath(QStringLiteral("index.htm")), "other\r\n");
        server_->addressOf(otherSite.path() + QLatin1Char('/'), QStringLiteral("index.htm"));
        // The token stays the same across folders, so the same path now gives the other site's
        // page.
        QCOMPARE(get(served("index.htm")).body, QByteArray("other\r\n"));
        // This page exists in the first site only. A 404 shows that the earlier folder is no
        // longer reachable.
        QCOMPARE(get(served("qph00000.htm")).status, 404);
        // Points the shared server back at the site before the other folder is deleted.
        server_->addressOf(site(), QStringLiteral("index.htm"));
        QCOMPARE(get(served("index.htm")).body, kPage);
    }
};

QTEST_GUILESS_MAIN(TestPreviewServer)
#include "test_preview_server.moc"
