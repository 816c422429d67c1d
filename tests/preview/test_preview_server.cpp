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
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <vector>

using namespace pkp;
using namespace pkp::test;

namespace {

// ｹﾞｽﾄﾌﾞｯｸ and あ in Shift_JIS, as a page of the site holds them.
const QByteArray kPage = "<html><head><title>\xB9\xDE\xBD\xC4\xCC\xDE\xAF\xB8</title></head>"
                         "<body>\x82\xA0</body></html>\r\n";
// The length is given because the data holds a zero byte, where a plain C string would end: 6
// letters and 4 bytes make 10.
const QByteArray kPicture("GIF89a\0\1\2\xFF", 10);
// Put into files that must not be served, so that a refusal can be checked by its absence from the
// reply.
const QByteArray kSecret = "not part of the site\r\n";

// Reads the answer to `request` as far as its length says, and gives the number of body bytes
// it held.
qint64 bodyBytes(int port, const QByteArray& request)
{
    // Plain system calls, because this runs on a worker thread and needs no Qt event loop there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // A receive that waits 30 seconds without data fails, which ends the loop below instead of
    // hanging the thread.
    timeval patience{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    qint64 total = 0;
    // -1 stands for "not seen yet" in both: headEnd until the blank line arrives, length until a
    // Content-Length is read.
    qint64 headEnd = -1;
    qint64 length = -1;
    QByteArray head;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.constData(), size_t(request.size()), 0) == request.size()) {
        std::vector<char> buffer(1 << 20);
        // The length is tested before receiving, so that no further receive waits on a connection
        // the server keeps open after the last byte. Without a length, reading goes on until the
        // server closes or the timeout strikes.
        for (ssize_t got; (length < 0 || total < length) &&
                          (got = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0;) {
            if (headEnd < 0) {
                head.append(buffer.data(), got);
                headEnd = head.indexOf("\r\n\r\n");
                if (headEnd >= 0) {
                    // The piece that completes the head may already carry body bytes: with 500
                    // bytes held and the blank line at 200, 500 - 200 - 4 leaves 296 of them.
                    total = head.size() - headEnd - 4;
                    const QByteArray lower = head.left(headEnd).toLower();
                    // The leading line break ties the match to the start of a header line; with it
                    // the searched text is 16 characters long, hence the 16 below.
                    const qsizetype at = lower.indexOf("\ncontent-length:");
                    if (at >= 0)
                        length = lower.mid(at + 16, lower.indexOf('\r', at + 1) - at - 16)
                                     .trimmed()
                                     .toLongLong();
                }
            } else {
                // Later pieces are counted and not kept, so a very large body costs no more memory
                // than the buffer.
                total += got;
            }
        }
    }
    ::close(fd);
    // -1 means that no complete head arrived, also when connecting or sending failed; an empty
    // body gives 0.
    return headEnd < 0 ? -1 : total;
}

} // namespace

// All tests share one server and one site folder, set up once in initTestCase. Qt Test runs the
// slots in the order they are declared, so a test that ends the token or changes the folder calls
// addressOf for the shared site again before it finishes.
class TestPreviewServer : public QObject {
    Q_OBJECT

private:
    // Ends in a slash, because file names are appended to it directly.
    QString site() const { return dir_.path() + QStringLiteral("/site/"); }

    HttpReply get(const QByteArray& path, const QByteArray& method = "GET")
    {
        return probeHttp(server_->port(), httpRequest(method, path, server_->port()));
    }

    // The path of a file of the site as the server's own address names it.
    QByteArray served(const char* name) const
    {
        // The token is read at the moment of the call, so a path built before forgetSite or a
        // change of folder keeps the old token. The name goes in as it is; a caller that needs
        // escapes writes them itself.
        return '/' + server_->token().toLatin1() + '/' + name;
    }

    // Declared before the server, so it is destroyed after it and the folder outlives the server.
    QTemporaryDir dir_;
    std::unique_ptr<PreviewServer> server_;
    QString address_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir().mkpath(site() + QStringLiteral("img")));
        QVERIFY(QDir().mkpath(dir_.path() + QStringLiteral("/outside")));
        QVERIFY(fixture::writeBytes(site() + QStringLiteral("index.htm"), kPage));
        // One byte more than index.htm, so that an answer with the wrong page would show.
        QVERIFY(fixture::writeBytes(site() + QStringLiteral("qph00000.htm"), kPage + "2"));
        QVERIFY(fixture::writeBytes(site() + QStringLiteral("img/logo.gif"), kPicture));
        QVERIFY(fixture::writeBytes(dir_.path() + QStringLiteral("/outside/secret.htm"), kSecret));
        // The link has a page's name and lies in the site; only where it leads sets it apart. The
        // folder link below tests the same one level up.
        QVERIFY(QFile::link(dir_.path() + QStringLiteral("/outside/secret.htm"),
                            site() + QStringLiteral("out.htm")));
        QVERIFY(QFile::link(dir_.path() + QStringLiteral("/outside"),
                            site() + QStringLiteral("outdir")));
        // The counterpart: a link whose target is inside the site must be served, so refusing
        // every link would fail too.
        QVERIFY(
            QFile::link(site() + QStringLiteral("index.htm"), site() + QStringLiteral("same.htm")));
        // What lies beside a site that is not part of it.
        for (const char* name :
             {"site.qph", "site.qph-journal", "site.qpt", "site.qph.recovery",
              "site.qph.main.recovery", "site.qph#condqphfiletemp#1", "index.htm#wrtqphfiletemp#2",
              "page#repqphfiletemp#.htm", ".htaccess", "script.js", "notes"})
            QVERIFY(fixture::writeBytes(site() + QLatin1String(name), kSecret));
        QVERIFY(QDir().mkpath(site() + QStringLiteral(".hidden")));
        // The file itself has an ordinary page name, so only the hidden folder above it can be the
        // reason for refusal.
        QVERIFY(fixture::writeBytes(site() + QStringLiteral(".hidden/a.htm"), kSecret));
        // Named as a picture and leading inside the site, yet to a project file: neither the
        // link's own name nor its place is enough to judge it.
        QVERIFY(QFile::link(site() + QStringLiteral("site.qph"), site() + QStringLiteral("p.gif")));
        server_ = std::make_unique<PreviewServer>();
        // Port 0 before the first address is asked for: creating the server does not open a port
        // yet.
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
        // A second server for the same folder must get another token, so the token cannot follow
        // from the folder alone.
        PreviewServer other;
        other.addressOf(site(), QStringLiteral("index.htm"));
        QVERIFY(other.token() != server_->token());
    }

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
        QTest::newRow("link that stays inside")
            << QByteArray("same.htm") << QByteArray("text/html; charset=Shift_JIS") << kPage;
        // %30 is the digit 0, so qph%30%30000.htm reads as qph00000.htm and must give that page's
        // bytes.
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
        // With no-store a browser keeps no copy, so a page changed between two previews is fetched
        // anew.
        QCOMPARE(reply.headers.value("cache-control"), QByteArray("no-store"));
    }

    void headTellsWithoutTheBody()
    {
        const HttpReply reply = get(served("index.htm"), "HEAD");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.headers.value("content-type"), QByteArray("text/html; charset=Shift_JIS"));
        // HEAD must announce the length that GET would send, although no body follows.
        QCOMPARE(reply.headers.value("content-length"), QByteArray::number(kPage.size()));
        QCOMPARE(reply.body, QByteArray());
    }

    void refusesWhatIsNotAFileOfTheSite_data()
    {
        QTest::addColumn<QByteArray>("path");
        // The shared server already has its token here, since initTestCase runs before any data
        // function.
        const QByteArray token = '/' + server_->token().toLatin1();
        QTest::newRow("wrong token") << QByteArray("/0123456789abcdef0123456789abcdef/index.htm");
        // Position 0 is the slash, so position 1 is the token's first letter. It becomes b if it
        // was a, and a otherwise, so the result differs whatever the token is.
        QTest::newRow("token changed in one letter")
            << QByteArray(token).replace(1, 1, token.at(1) == 'a' ? "b" : "a") + "/index.htm";
        QTest::newRow("no token") << QByteArray("/index.htm");
        QTest::newRow("the folder") << token + '/';
        QTest::newRow("the folder without slash") << token;
        QTest::newRow("a sub folder") << token + "/img";
        QTest::newRow("up and out") << token + "/../outside/secret.htm";
        QTest::newRow("escaped dots") << token + "/%2e%2e/outside/secret.htm";
        // %2F is an escaped slash: the path has no visible step upwards until it is decoded.
        QTest::newRow("escaped slash") << token + "/..%2Foutside%2Fsecret.htm";
        QTest::newRow("link to a file outside") << token + "/out.htm";
        QTest::newRow("link to a folder outside") << token + "/outdir/secret.htm";
        QTest::newRow("missing file") << token + "/qph00009.htm";
        // What follows the token and its slash starts with a slash itself, so it would name a file
        // from the root if taken as an absolute path.
        QTest::newRow("absolute path") << token + "//etc/passwd";
    }

    void refusesWhatIsNotAFileOfTheSite()
    {
        QFETCH(QByteArray, path);
        const HttpReply reply = get(path);
        // The same 404 is expected for a wrong token and for a wrong name, so the status does not
        // tell which of them failed.
        QCOMPARE(reply.status, 404);
        QVERIFY(!reply.body.contains(kSecret));
        QVERIFY(!reply.body.contains("<title>"));
    }

    // Only the files a site is made of, whatever else lies in its folder.
    void refusesFilesThatAreNotTheSite_data()
    {
        QTest::addColumn<QByteArray>("name");
        // A bare # would begin the fragment of an address, so the names that hold one on disk are
        // asked for with %23.
        for (const char* name : {"site.qph", "site.qph-journal", "site.qpt", "site.qph.recovery",
                                 "site.qph.main.recovery", "site.qph%23condqphfiletemp%231",
                                 "index.htm%23wrtqphfiletemp%232", "page%23repqphfiletemp%23.htm",
                                 ".htaccess", ".hidden/a.htm", "script.js", "notes", "p.gif"})
            QTest::newRow(name) << QByteArray(name);
    }

    void refusesFilesThatAreNotTheSite()
    {
        QFETCH(QByteArray, name);
        // HEAD is tried as well, because its status alone would give away that such a file exists.
        for (const QByteArray& method : {QByteArray("GET"), QByteArray("HEAD")}) {
            const HttpReply reply = get(served(name.constData()), method);
            QCOMPARE(reply.status, 404);
            QVERIFY(!reply.body.contains(kSecret));
        }
    }

    // A page of another site that reaches this port under a name of its own (rebinding its
    // name to 127.0.0.1) is refused, as is a request that names no host.
    void refusesAnotherHost_data()
    {
        QTest::addColumn<QByteArray>("host");
        const QByteArray port = QByteArray::number(server_->port());
        QTest::newRow("another name") << "attacker.example:" + port;
        QTest::newRow("localhost") << "localhost:" + port;
        QTest::newRow("another port") << QByteArray("127.0.0.1:1");
        QTest::newRow("no port") << QByteArray("127.0.0.1");
        QTest::newRow("no host") << QByteArray();
    }

    void refusesAnotherHost()
    {
        QFETCH(QByteArray, host);
        // The connection goes to the right port and asks for a valid path; the host named in the
        // request is the only thing wrong.
        const HttpReply reply =
            probeHttp(server_->port(), httpRequestForHost("GET", served("index.htm"), host));
        // Any error status will do here, unlike the exact 404 asked for elsewhere.
        QVERIFY(reply.status >= 400);
        QVERIFY(!reply.body.contains("<title>"));
    }

    // Once the project closes, its address answers nothing, and the next project's preview
    // comes under a token of its own, even from the same folder.
    void tokenEndsWithTheProject()
    {
        server_->addressOf(site(), QStringLiteral("index.htm"));
        const QByteArray before = served("index.htm");
        QCOMPARE(get(before).status, 200);
        // Only the token ends. The old path is then answered with 404, which shows that the port
        // still listens.
        server_->forgetSite();
        QCOMPARE(server_->token(), QString());
        QCOMPARE(get(before).status, 404);
        server_->addressOf(site(), QStringLiteral("index.htm"));
        QVERIFY(served("index.htm") != before);
        // Asked again after a new token exists: a new preview must not bring the old address back
        // to life.
        QCOMPARE(get(before).status, 404);
        QCOMPARE(get(served("index.htm")).body, kPage);
    }

    // The browser is opened on a page only the user can read, which sends it on: the token
    // never stands on a command line, where every user of the computer can read it.
    void forwardingPageSendsTheBrowserOn()
    {
        const QString page = server_->forwardingPageFor(site(), QStringLiteral("qph00000.htm"));
        QVERIFY(!page.isEmpty());
        // The path of the page is what a command line would show, so the token may stand inside
        // the file but not in its name.
        QVERIFY(!page.contains(server_->token()));
        QCOMPARE(QFileInfo(page).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        // Qt reports the rights of the owner and of the current user separately, so a file that
        // its owner alone may read and write shows both pairs. The exact comparison rules out any
        // right for group or others.
        QCOMPARE(QFile::permissions(page),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const QByteArray address = QStringLiteral("http://127.0.0.1:%1/%2/qph00000.htm")
                                       .arg(server_->port())
                                       .arg(server_->token())
                                       .toLatin1();
        const QByteArray bytes = fixture::readBytes(page);
        // The page forwards in two ways, by a refresh tag and by script, and both must hold the
        // full address.
        QVERIFY(bytes.contains("http-equiv=\"refresh\" content=\"0; url=" + address + "\""));
        QVERIFY(bytes.contains("location.replace(\"" + address + "\")"));
        server_->forgetSite();
        QVERIFY(!QFile::exists(page));
        // forgetSite took the token away, so a new one is made for the tests that follow.
        server_->addressOf(site(), QStringLiteral("index.htm"));
    }

    // A large file goes out in pieces from the server's own thread: this thread runs no
    // events at all while it is read to its end.
    void largeFileIsSentOffThisThread()
    {
        // 300 MiB, or 314572800 bytes.
        constexpr qint64 kSize = 300LL * 1024 * 1024;
        const QString big = site() + QStringLiteral("big.jpg");
        {
            // The block closes the file before it is asked for. Setting the size gives the full
            // length without writing the content.
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(kSize));
        }
        // Port and request are made here and copied into the task, so the worker thread never
        // touches the server object.
        const int port = server_->port();
        const QByteArray request = httpRequest("GET", served("big.jpg"), port);
        std::future<qint64> received =
            std::async(std::launch::async, [port, request] { return bodyBytes(port, request); });
        // A guard against a server that never answers, not a measure of its speed.
        QVERIFY(received.wait_for(std::chrono::minutes(2)) == std::future_status::ready);
        // Only the number of bytes is compared, not their content.
        QCOMPARE(received.get(), kSize);
        QFile::remove(big);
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
        // The file on disk must be unchanged as well: a PUT or DELETE that was carried out and
        // then answered with 405 would fail here.
        QCOMPARE(fixture::readBytes(site() + QStringLiteral("index.htm")), kPage);
    }

    void listensOnLoopbackOnly()
    {
        for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
            // Only the computer's other IPv4 addresses are tried. If it has none, the loop checks
            // nothing and the IPv6 check below is all that remains.
            if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            QTcpSocket socket;
            socket.connectToHost(address, quint16(server_->port()));
            // A refused connection and one that gets no answer within two seconds both count as
            // not listening.
            QVERIFY2(!socket.waitForConnected(2000), qPrintable(address.toString()));
        }
        // The server's address is the IPv4 loopback, so the IPv6 loopback must not answer either.
        QTcpSocket loopback;
        loopback.connectToHost(QHostAddress::LocalHostIPv6, quint16(server_->port()));
        QVERIFY(!loopback.waitForConnected(2000));
    }

    // Another folder comes under a token of its own; the old one answers nothing.
    void showsOnlyTheFolderOfTheLastPreview()
    {
        const QByteArray before = served("index.htm");
        QTemporaryDir otherSite;
        fixture::writeBytes(otherSite.filePath(QStringLiteral("index.htm")), "other\r\n");
        server_->addressOf(otherSite.path() + QLatin1Char('/'), QStringLiteral("index.htm"));
        QCOMPARE(get(served("index.htm")).body, QByteArray("other\r\n"));
        // This page exists in the first site and not in the new one, so a 404 shows that the
        // server no longer looks into the old folder.
        QCOMPARE(get(served("qph00000.htm")).status, 404);
        QCOMPARE(get(before).status, 404);
        // Back to the shared site for whatever runs next. It comes under a token that served picks
        // up by itself.
        server_->addressOf(site(), QStringLiteral("index.htm"));
        QCOMPARE(get(served("index.htm")).body, kPage);
    }
};

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestPreviewServer)
#include "test_preview_server.moc"
