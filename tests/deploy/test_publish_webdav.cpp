// SPDX-License-Identifier: GPL-3.0-or-later
#include "charset_notice.h"
#include "dav_server.h"
#include "deploy_messages.h"
#include "publisher.h"
#include "site_fixture.h"
#include "sqlite_db.h"
#include "test_servers.h"
#include "transfer_record.h"
#include "utf8_text.h"
#include "web_server.h"
#include "webdav_messages.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace pkp;
using namespace pkp::test;

// Publishes to local Apache and nginx servers by WebDAV and checks what arrives, what is taken
// back, which errors are named and what the transfer record keeps. Each test and each data row
// gets a new site; most start a server on its server folder, run publishSite() and read the result
// from disk. A plain web server stands in for hosts without WebDAV. The last test needs no server:
// it writes a record database by hand and reads it back through TransferRecord.
Q_DECLARE_METATYPE(pkp::test::DavServer::Options)

namespace {

QString firstPart(const QString& error)
{
    // An error may carry details after its first space; the text before it is what the refusals
    // compare.
    return error.section(u' ', 0, 0);
}

using Kind = DavServer::Kind;

// Shared rows that between them cover both servers, both schemes and both ways to log in. The
// Options column relies on the metatype declared at the top.
void addWholeServers()
{
    QTest::addColumn<DavServer::Options>("options");
    QTest::newRow("Apache, https, Digest") << DavServer::Options{Kind::Apache, true, true};
    QTest::newRow("nginx, http, Basic") << DavServer::Options{Kind::Nginx, false, false};
}

} // namespace

class TestPublishWebDav : public QObject {
    Q_OBJECT

private:
    // The default folder is the one remote() looks into; a test that passes another cannot use
    // remote() for its files.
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

    // Gives null both when this kind of server is not available and when it does not start, so
    // callers check the pointer before use. As they do it with QVERIFY, an absent server fails the
    // test and does not skip it. Needs site_, which init() makes.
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
        // The result is not checked here because chmod() below fails if the folder is not there.
        QDir().mkpath(site_->serverRoot());
        QVERIFY(::chmod(QFile::encodeName(site_->serverRoot()).constData(), 0777) == 0);
    }

    void cleanup() { site_.reset(); }

    // The program's .htaccess goes up, and comes down once unwanted, being its own to the
    // byte; a user's own file of the same size is left where it is.
    void charsetNoticeIsSentAndTakenBack_data() { addWholeServers(); }

    // Four runs with the same pages, where just tellCharset changes: on sends the notice, off
    // removes it, on sends it again. Then a file of the user's takes its place on the server, and
    // off must leave that one alone.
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
        // One letter is changed for another, so the length stays and a comparison by size alone
        // would take this file for the program's own.
        theirs.replace("AddType", "AddTyqe");
        // If the notice no longer held the word "AddType", replace() would change nothing and the
        // last check would compare the notice with itself.
        QVERIFY(theirs != charsetNoticeContent());
        // The path climbs out of the site's folder into the server's, so the file changes on disk
        // behind the publisher's back, as if the user had put it there.
        site_->write(QStringLiteral("../server/www/site/.htaccess"), theirs);
        request.tellCharset = false;
        RecordingObserver fourth;
        QVERIFY(publishSite(request, fourth).ok());
        QCOMPARE(fileBytes(notice), theirs);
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
        // One and a half seconds takes the files past the age at which their tags turn strong, so
        // the second run meets tags in another form than those the first run saw.
        QTest::qWait(1500);
        RecordingObserver second;
        Result<TransferSummary> again = publishSite(request, second);
        QVERIFY2(again.ok(), qPrintable(again.error()));
        // An empty list means that the change from weak to strong was not taken for a change of
        // the file.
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
            << u8(msg::kLoginRefused);
        // Basic login joins user and password with a colon. This wrong password holds a colon and
        // a space itself and must still end as an ordinary refused login.
        QTest::newRow("wrong password, nginx")
            << DavServer::Options{Kind::Nginx, false, false} << QStringLiteral("pa ss:word")
            << u8(msg::kLoginRefused);
        // The fourth option makes the account read-only. The password is right here, so the
        // refusal must be about permission and not about the login.
        QTest::newRow("read-only account, Apache")
            << DavServer::Options{Kind::Apache, true, false, true} << right
            << u8(msg::kPermissionDenied);
        QTest::newRow("read-only account, nginx")
            << DavServer::Options{Kind::Nginx, false, false, true} << right
            << u8(msg::kPermissionDenied);
    }

    // Checks a refusal in three places: the error's first word, the server's disk and the transfer
    // record.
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
        // Looks below the whole root and not just the site's folder, so a file left elsewhere
        // would show up too.
        QCOMPARE(filesBelow(site_->serverRoot()), QStringList());
        TransferRecord record;
        QVERIFY(record.open(site_->recordPath()));
        // Opens the same record the run used and looks under the same target. Anything listed
        // there would be left out by the next run although the server never got it.
        QVERIFY(record.sentFiles(record.targetId(target(*server, options.tls)).value())->isEmpty());
    }

    // A web server that does not speak WebDAV at that address, and one that sends elsewhere,
    // as a host moved to https does: named for what they are, and nothing goes.
    void webServerWithoutWebDavIsNamed_data()
    {
        QTest::addColumn<QByteArray>("hostLines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no WebDAV") << WebServer::utf8Host() << u8(msg::kNotWebDavServer);
        // The redirect of "/" keeps the rest of the path, so the request for the folder "www"
        // leads to the new address with "www/" added, and the message has to show that full
        // address.
        QTest::newRow("redirected to https")
            << QByteArray("Redirect 301 / https://127.0.0.1:1/\n")
            << u8(msg::kDavRedirected).arg(QStringLiteral("https://127.0.0.1:1/www/"));
    }

    void webServerWithoutWebDavIsNamed()
    {
        QFETCH(QByteArray, hostLines);
        QFETCH(QString, expected);
        // The folder exists, so the error cannot come from a missing one.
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
        // Compares the beginning only, as the message may go on with details.
        QVERIFY2(result.error().startsWith(expected), qPrintable(result.error()));
        QCOMPARE(filesBelow(site_->serverRoot()), QStringList());
    }

    void certificateFromAnUnknownAuthorityIsRefused()
    {
        std::unique_ptr<DavServer> server = startServer({Kind::Apache, true, false});
        QVERIFY(server);
        const QStringList pages = site_->writePages(1);
        TransferTarget t = target(*server, true);
        // With no CA file given, nothing vouches for the server's certificate and the connection
        // must end there.
        t.caFile.clear();
        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSite(site_->request(t, pages, DavServer::password()), observer);
        QCOMPARE(result.error(), u8(msg::kCertificateRefused));
        // Not one request reached the server, so neither did the password.
        QCOMPARE(server->requests(), QStringList());
    }

    // The record beside a project written before WebDAV existed still reads, and a WebDAV
    // server is a target of its own beside an FTP one of the same host, port and folder.
    void recordOfOlderVersionsStillReads()
    {
        {
            // Lives in a block of its own, so the database is closed before TransferRecord opens
            // the same file.
            Database old;
            QVERIFY(old.openForCreate(site_->recordPath()));
            // Writes the older tables with one target, one sent file and the matching settings.
            // Method 2 has to read back as FTP, so the stored number of an existing method must
            // not change.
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
        // A copy that differs in the method alone, to show that the method is part of what tells
        // targets apart.
        TransferTarget dav = read->target;
        dav.method = TransferMethod::WebDav;
        // The five fields match the stored row, so its id 1 comes back and no new target is made.
        // The WebDAV copy differs in Method and must get another id.
        QCOMPARE(record.targetId(read->target).value(), 1);
        QVERIFY(record.targetId(dav).value() != 1);
        QCOMPARE(record.sentFiles(1)->size(), 1);
        // The new target starts with no sent files, so a first run by WebDAV does not skip what
        // FTP has sent.
        QVERIFY(record.sentFiles(record.targetId(dav).value())->isEmpty());
        // Saves and reads back both WebDAV methods, to show that the older settings table can hold
        // them and that they stay distinct.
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
