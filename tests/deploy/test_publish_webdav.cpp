// SPDX-License-Identifier: GPL-3.0-or-later
#include "charset_notice.h"
#include "dav_server.h"
#include "deploy_messages.h"
#include "publisher.h"
#include "site_fixture.h"
#include "sqlite_db.h"
#include "test_servers.h"
#include "transfer_record.h"
#include "web_server.h"
#include "webdav_messages.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>

#include <sys/stat.h>

using namespace pkp;
using namespace pkp::test;

Q_DECLARE_METATYPE(pkp::test::DavServer::Options)

namespace {

QString message(const char* text)
{
    return QString::fromUtf8(text);
}

QString firstPart(const QString& error)
{
    return error.section(u' ', 0, 0);
}

using Kind = DavServer::Kind;

// Apache with Digest and Basic, nginx with Basic (it has no Digest), each over https and http.
void addServers()
{
    QTest::addColumn<DavServer::Options>("options");
    QTest::newRow("Apache, https, Digest") << DavServer::Options{Kind::Apache, true, true};
    QTest::newRow("Apache, http, Basic") << DavServer::Options{Kind::Apache, false, false};
    QTest::newRow("nginx, https, Basic") << DavServer::Options{Kind::Nginx, true, false};
    QTest::newRow("nginx, http, Basic") << DavServer::Options{Kind::Nginx, false, false};
}

void addWholeServers()
{
    QTest::addColumn<DavServer::Options>("options");
    QTest::newRow("Apache, https, Digest") << DavServer::Options{Kind::Apache, true, true};
    QTest::newRow("nginx, http, Basic") << DavServer::Options{Kind::Nginx, false, false};
}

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

class TestPublishWebDav : public QObject {
    Q_OBJECT

private:
    TransferTarget target(const DavServer& server, bool tls,
                          const QString& folder = QStringLiteral("www/site")) const
    {
        TransferTarget t;
        t.method = tls ? TransferMethod::WebDav : TransferMethod::WebDavHttp;
        t.host = QStringLiteral("127.0.0.1");
        t.port = server.port();
        t.user = DavServer::user();
        t.folder = folder;
        t.caFile = tls ? server.caFile() : QString();
        return t;
    }

    QString remote(const QString& name = {}) const
    {
        return site_->serverRoot() + QStringLiteral("/www/site/") + name;
    }

    // Each file on the server is the folder's file, byte for byte, and nothing else is there.
    void verifyServerHolds(QStringList names)
    {
        names.sort();
        QCOMPARE(filesBelow(remote()), names);
        for (const QString& name : names)
            QCOMPARE(fileBytes(remote(name)), site_->read(name));
    }

    std::unique_ptr<DavServer> startServer(DavServer::Options options)
    {
        if (!DavServer::available(options.kind))
            return nullptr;
        auto server = std::make_unique<DavServer>(site_->serverRoot(), options);
        if (!server->start())
            return nullptr;
        return server;
    }

    std::unique_ptr<SiteFixture> site_;

private Q_SLOTS:
    void init()
    {
        site_ = std::make_unique<SiteFixture>();
        QVERIFY(site_->isValid());
        // The server's workers run as an ordinary account when the tests run as root.
        QVERIFY(openToAll(site_->folder() + QStringLiteral("..")));
        QDir().mkpath(site_->serverRoot());
        QVERIFY(::chmod(QFile::encodeName(site_->serverRoot()).constData(), 0777) == 0);
    }

    void cleanup() { site_.reset(); }

    void transfersOnlyWhatChanged_data() { addServers(); }

    void transfersOnlyWhatChanged()
    {
        QFETCH(DavServer::Options, options);
        std::unique_ptr<DavServer> server = startServer(options);
        QVERIFY(server);
        QStringList pages = site_->writePages(4, "<img src='pics/a.jpg'>");
        site_->write(QStringLiteral("pics/a.jpg"), QByteArray("\xff\xd8\xff\x00\x10", 5));
        const PublishRequest request =
            site_->request(target(*server, options.tls), pages, DavServer::password());

        RecordingObserver first;
        Result<TransferSummary> sent = publishSite(request, first);
        QVERIFY2(sent.ok(), qPrintable(sent.error() + server->log()));
        QCOMPARE(first.sent.last(), QStringLiteral("index.htm"));
        verifyServerHolds(QStringList(pages)
                          << QStringLiteral("index.htm") << QStringLiteral("pics/a.jpg"));

        // A file broken off by a killed run is cleared; nothing that is the same goes again.
        site_->write(QStringLiteral("../server/www/site/qph00001.htm.pkp-part"), "half");
        RecordingObserver again;
        Result<TransferSummary> second = publishSite(request, again);
        QVERIFY2(second.ok(), qPrintable(second.error()));
        QCOMPARE(second->filesSent, 0);
        QVERIFY(!QFile::exists(remote(QStringLiteral("qph00001.htm.pkp-part"))));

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
        verifyServerHolds(QStringList(pages)
                          << QStringLiteral("index.htm") << QStringLiteral("pics/a.jpg"));
        // The login is asked for once a connection, not once a file.
        QVERIFY2(server->requests().filter(QStringLiteral(" 401")).size() <= 3,
                 qPrintable(server->requests().join(u'\n')));
    }

    // Pictures named as Japanese users name them go under the UTF-8 names a browser asks
    // for; the next run finds them in the listing by those names and sends nothing.
    void picturesGoUnderTheirUtf8Names_data() { addWholeServers(); }

    void picturesGoUnderTheirUtf8Names()
    {
        QFETCH(DavServer::Options, options);
        std::unique_ptr<DavServer> server = startServer(options);
        QVERIFY(server);
        // 写真.gif and img/日本/x.png as a Shift_JIS page writes them.
        const QStringList pages =
            site_->writePages(2, "<img src=\"\x8e\xca\x90\x5e.gif\"><img src=\"a b.png\">"
                                 "<img src=\"img/\x93\xfa\x96\x7b/x.png\">");
        const QStringList pictures{QStringLiteral("写真.gif"), QStringLiteral("a b.png"),
                                   QStringLiteral("img/日本/x.png")};
        for (const QString& picture : pictures)
            site_->write(picture, "GIF89a " + picture.toUtf8());
        const PublishRequest request =
            site_->request(target(*server, options.tls), pages, DavServer::password());
        RecordingObserver first;
        Result<TransferSummary> sent = publishSite(request, first);
        QVERIFY2(sent.ok(), qPrintable(sent.error()));
        QCOMPARE(sent->unsendable, QStringList());
        verifyServerHolds(QStringList(pages) << QStringLiteral("index.htm") << pictures);
        RecordingObserver again;
        QCOMPARE(publishSite(request, again)->filesSent, 0);
    }

    // The program's .htaccess goes up, and comes down once unwanted, being its own to the
    // byte; a user's own file of the same size is left where it is.
    void charsetNoticeIsSentAndTakenBack_data() { addWholeServers(); }

    void charsetNoticeIsSentAndTakenBack()
    {
        QFETCH(DavServer::Options, options);
        std::unique_ptr<DavServer> server = startServer(options);
        QVERIFY(server);
        const QStringList pages = site_->writePages(1);
        PublishRequest request =
            site_->request(target(*server, options.tls), pages, DavServer::password());
        const QString notice = remote(QStringLiteral(".htaccess"));
        request.tellCharset = true;
        RecordingObserver first;
        Result<TransferSummary> sent = publishSite(request, first);
        QVERIFY2(sent.ok(), qPrintable(sent.error()));
        QCOMPARE(fileBytes(notice), charsetNoticeContent());
        request.tellCharset = false;
        RecordingObserver second;
        QVERIFY(publishSite(request, second).ok());
        QVERIFY(!QFile::exists(notice));

        request.tellCharset = true;
        RecordingObserver third;
        QVERIFY(publishSite(request, third).ok());
        QByteArray theirs = charsetNoticeContent();
        theirs.replace("AddType", "AddTyqe");
        QVERIFY(theirs != charsetNoticeContent());
        site_->write(QStringLiteral("../server/www/site/.htaccess"), theirs);
        request.tellCharset = false;
        RecordingObserver fourth;
        QVERIFY(publishSite(request, fourth).ok());
        QCOMPARE(fileBytes(notice), theirs);
    }

    // Someone changes a page on the server to the same size: its ETag tells, so it goes again.
    void sameSizeChangeOnTheServerIsSentAgain_data() { addServers(); }

    void sameSizeChangeOnTheServerIsSentAgain()
    {
        QFETCH(DavServer::Options, options);
        std::unique_ptr<DavServer> server = startServer(options);
        QVERIFY(server);
        const QStringList pages = site_->writePages(3);
        const PublishRequest request =
            site_->request(target(*server, options.tls), pages, DavServer::password());
        RecordingObserver first;
        QVERIFY(publishSite(request, first).ok());
        QVERIFY(overwriteSameSize(remote(pages[1])));
        RecordingObserver second;
        Result<TransferSummary> result = publishSite(request, second);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(second.sent, QStringList{pages[1]});
        verifyServerHolds(QStringList(pages) << QStringLiteral("index.htm"));
    }

    // Apache's tag is weak while a file is under a second old and strong later: a run a
    // moment after the last still finds every file as it left it.
    void runAfterTheTagsAgedSendsNothing()
    {
        std::unique_ptr<DavServer> server = startServer({Kind::Apache, false, false});
        QVERIFY(server);
        const QStringList pages = site_->writePages(2);
        const PublishRequest request =
            site_->request(target(*server, false), pages, DavServer::password());
        RecordingObserver first;
        QVERIFY(publishSite(request, first).ok());
        QTest::qWait(1500);
        RecordingObserver second;
        Result<TransferSummary> again = publishSite(request, second);
        QVERIFY2(again.ok(), qPrintable(again.error()));
        QCOMPARE(second.sent, QStringList());
    }

    void refusals_data()
    {
        QTest::addColumn<DavServer::Options>("options");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        const QString right = DavServer::password();
        QTest::newRow("wrong password, Apache Digest")
            << DavServer::Options{Kind::Apache, true, true} << QStringLiteral("wrong")
            << message(msg::kLoginRefused);
        QTest::newRow("wrong password, nginx")
            << DavServer::Options{Kind::Nginx, false, false} << QStringLiteral("pa ss:word")
            << message(msg::kLoginRefused);
        QTest::newRow("read-only account, Apache")
            << DavServer::Options{Kind::Apache, true, false, true} << right
            << message(msg::kPermissionDenied);
        QTest::newRow("read-only account, nginx")
            << DavServer::Options{Kind::Nginx, false, false, true} << right
            << message(msg::kPermissionDenied);
    }

    void refusals()
    {
        QFETCH(DavServer::Options, options);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        std::unique_ptr<DavServer> server = startServer(options);
        QVERIFY(server);
        const QStringList pages = site_->writePages(2);
        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSite(site_->request(target(*server, options.tls), pages, password), observer);
        QCOMPARE(firstPart(result.error()), expected);
        QCOMPARE(filesBelow(site_->serverRoot()), QStringList());
        TransferRecord record;
        QVERIFY(record.open(site_->recordPath()));
        QVERIFY(record.sentFiles(record.targetId(target(*server, options.tls)).value())->isEmpty());
    }

    // A web server that does not speak WebDAV at that address, and one that sends elsewhere,
    // as a host moved to https does: named for what they are, and nothing goes.
    void webServerWithoutWebDavIsNamed_data()
    {
        QTest::addColumn<QByteArray>("hostLines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no WebDAV") << WebServer::utf8Host() << message(msg::kNotWebDavServer);
        QTest::newRow("redirected to https")
            << QByteArray("Redirect 301 / https://127.0.0.1:1/\n")
            << message(msg::kDavRedirected).arg(QStringLiteral("https://127.0.0.1:1/www/"));
    }

    void webServerWithoutWebDavIsNamed()
    {
        QFETCH(QByteArray, hostLines);
        QFETCH(QString, expected);
        QDir().mkpath(site_->serverRoot() + QStringLiteral("/www"));
        WebServer web(site_->serverRoot(), hostLines);
        QVERIFY2(web.start(), qPrintable(web.log()));
        const QStringList pages = site_->writePages(1);
        TransferTarget t;
        t.method = TransferMethod::WebDavHttp;
        t.host = QStringLiteral("127.0.0.1");
        t.port = web.port();
        t.user = DavServer::user();
        t.folder = QStringLiteral("www");
        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSite(site_->request(t, pages, DavServer::password()), observer);
        QVERIFY(!result.ok());
        QVERIFY2(result.error().startsWith(expected), qPrintable(result.error()));
        QCOMPARE(filesBelow(site_->serverRoot()), QStringList());
    }

    void certificateFromAnUnknownAuthorityIsRefused()
    {
        std::unique_ptr<DavServer> server = startServer({Kind::Apache, true, false});
        QVERIFY(server);
        const QStringList pages = site_->writePages(1);
        TransferTarget t = target(*server, true);
        t.caFile.clear();
        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSite(site_->request(t, pages, DavServer::password()), observer);
        QCOMPARE(result.error(), message(msg::kCertificateRefused));
        // Not one request reached the server, so neither did the password.
        QCOMPARE(server->requests(), QStringList());
    }

    void lostConnectionLeavesWholeFilesAndTheNextRunFinishes_data() { addWholeServers(); }

    void lostConnectionLeavesWholeFilesAndTheNextRunFinishes()
    {
        QFETCH(DavServer::Options, options);
        std::unique_ptr<DavServer> server = startServer(options);
        QVERIFY(server);
        const QStringList pages = site_->writePages(8);
        PublishRequest request =
            site_->request(target(*server, options.tls), pages, DavServer::password());
        request.limits.reconnectWaitsMs = {20, 20, 20};
        RecordingObserver first;
        QVERIFY(publishSite(request, first).ok());
        for (const QString& page : pages)
            site_->write(page, site_->read(page) + QByteArray(3000, 'n'));
        site_->write(QStringLiteral("index.htm"), site_->read(QStringLiteral("index.htm")) + "n");
        RecordingObserver broken;
        broken.afterFile = [&server](int done) {
            if (done == 3)
                server->stop();
        };
        Result<TransferSummary> interrupted = publishSite(request, broken);
        QVERIFY(!interrupted.ok());
        QCOMPARE(firstPart(interrupted.error()), message(msg::kConnectionLost));
        QCOMPARE(broken.filesDone, 3);
        for (const QString& page : pages) {
            const QByteArray there = fileBytes(remote(page));
            QVERIFY(there == site_->read(page) || there == site_->read(page).chopped(3000));
        }
        QVERIFY(server->start(server->port()));
        RecordingObserver next;
        Result<TransferSummary> finished = publishSite(request, next);
        QVERIFY2(finished.ok(), qPrintable(finished.error()));
        QCOMPARE(next.sent.size(), 6);
        QCOMPARE(next.sent.last(), QStringLiteral("index.htm"));
        verifyServerHolds(QStringList(pages) << QStringLiteral("index.htm"));
    }

    // The server stops answering part way (its processes stopped): the run ends after the
    // stall limit with the lost connection and the file under way, and the next run finishes.
    void silentServerEndsWithTheLostConnection_data() { addWholeServers(); }

    void silentServerEndsWithTheLostConnection()
    {
        QFETCH(DavServer::Options, options);
        std::unique_ptr<DavServer> server = startServer(options);
        QVERIFY(server);
        const QStringList pages = site_->writePages(5);
        PublishRequest request =
            site_->request(target(*server, options.tls), pages, DavServer::password());
        request.limits.reconnectWaitsMs = {20, 20, 20};
        StallingObserver observer;
        observer.afterFile = [&](int done) {
            if (done == 2)
                signalServer(server->processId(), SIGSTOP);
        };
        request.limits.stallMs = 700;
        Result<TransferSummary> result = publishSite(request, observer);
        signalServer(server->processId(), SIGCONT);
        QCOMPARE(result.error(), message(msg::kConnectionLost) + QStringLiteral(" (qph00002.htm)"));
        QCOMPARE(observer.filesDone, 2);
        request.limits = TransferLimits{};
        StallingObserver next;
        Result<TransferSummary> rest = publishSite(request, next);
        QVERIFY2(rest.ok(), qPrintable(rest.error()));
        QCOMPARE(rest->filesSent, 4);
        verifyServerHolds(QStringList(pages) << QStringLiteral("index.htm"));
    }

    // キャンセル in the silence ends the run at once, though the stall limit is ten minutes.
    void cancelDuringTheSilenceEndsTheRun_data() { addWholeServers(); }

    void cancelDuringTheSilenceEndsTheRun()
    {
        QFETCH(DavServer::Options, options);
        std::unique_ptr<DavServer> server = startServer(options);
        QVERIFY(server);
        const QStringList pages = site_->writePages(5);
        PublishRequest request =
            site_->request(target(*server, options.tls), pages, DavServer::password());
        StallingObserver observer;
        observer.cancelAfterMs = 300;
        observer.afterFile = [&](int done) {
            if (done == 2) {
                signalServer(server->processId(), SIGSTOP);
                observer.goneSilent();
            }
        };
        request.limits.stallMs = 600000;
        Result<TransferSummary> result = publishSite(request, observer);
        signalServer(server->processId(), SIGCONT);
        QCOMPARE(result.error(), message(msg::kCancelled));
        request.limits = TransferLimits{};
        StallingObserver next;
        Result<TransferSummary> rest = publishSite(request, next);
        QVERIFY2(rest.ok(), qPrintable(rest.error()));
        QCOMPARE(rest->filesSent, 4);
        verifyServerHolds(QStringList(pages) << QStringLiteral("index.htm"));
    }

    void cancelStopsBeforeTheNextFile()
    {
        std::unique_ptr<DavServer> server = startServer({Kind::Nginx, true, false});
        QVERIFY(server);
        const QStringList pages = site_->writePages(5);
        const PublishRequest request =
            site_->request(target(*server, true), pages, DavServer::password());
        RecordingObserver observer;
        observer.afterFile = [&observer](int done) {
            if (done == 2)
                observer.cancel = true;
        };
        Result<TransferSummary> result = publishSite(request, observer);
        QCOMPARE(result.error(), message(msg::kCancelled));
        QCOMPARE(filesBelow(remote()), QStringList({pages[0], pages[1]}));
        RecordingObserver next;
        QVERIFY(publishSite(request, next).ok());
        QCOMPARE(next.sent.size(), 4);
        verifyServerHolds(QStringList(pages) << QStringLiteral("index.htm"));
    }

    // The record beside a project written before WebDAV existed still reads, and a WebDAV
    // server is a target of its own beside an FTP one of the same host, port and folder.
    void recordOfOlderVersionsStillReads()
    {
        {
            Database old;
            QVERIFY(old.openForCreate(site_->recordPath()));
            QVERIFY(old.exec(
                "CREATE TABLE t_Target(TargetId INTEGER PRIMARY KEY, Method INTEGER NOT NULL,"
                " Host TEXT NOT NULL, Port INTEGER NOT NULL, User TEXT NOT NULL,"
                " Folder TEXT NOT NULL, UNIQUE(Method, Host, Port, User, Folder));"
                "CREATE TABLE t_Sent(TargetId INTEGER NOT NULL, Name TEXT NOT NULL,"
                " Kind INTEGER NOT NULL, Size REAL NOT NULL, Hash TEXT NOT NULL,"
                " PRIMARY KEY(TargetId, Name));"
                "CREATE TABLE t_Setting(Key TEXT PRIMARY KEY, Value TEXT NOT NULL);"
                "INSERT INTO t_Target VALUES(1, 2, 'example.jp', 8080, 'me', 'www');"
                "INSERT INTO t_Sent VALUES(1, 'index.htm', 2, 10, 'ab');"
                "INSERT INTO t_Setting VALUES('Method', '2'), ('Host', 'example.jp'),"
                " ('Port', '8080'), ('User', 'me'), ('Folder', 'www');"));
        }
        TransferRecord record;
        QVERIFY(record.open(site_->recordPath()));
        Result<TransferSettings> read = record.settings();
        QVERIFY(read.ok());
        QCOMPARE(read->target.method, TransferMethod::Ftp);
        QCOMPARE(read->target.port, 8080);
        TransferTarget dav = read->target;
        dav.method = TransferMethod::WebDav;
        QCOMPARE(record.targetId(read->target).value(), 1);
        QVERIFY(record.targetId(dav).value() != 1);
        QCOMPARE(record.sentFiles(1)->size(), 1);
        QVERIFY(record.sentFiles(record.targetId(dav).value())->isEmpty());
        for (TransferMethod method : {TransferMethod::WebDav, TransferMethod::WebDavHttp}) {
            TransferSettings saved = read.value();
            saved.target.method = method;
            QVERIFY(record.saveSettings(saved).ok());
            QCOMPARE(record.settings()->target.method, method);
        }
    }
};

QTEST_GUILESS_MAIN(TestPublishWebDav)
#include "test_publish_webdav.moc"
