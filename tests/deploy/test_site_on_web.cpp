// SPDX-License-Identifier: GPL-3.0-or-later
// The site as a visitor's browser gets it from a real Apache httpd that serves the folder the
// real sshd or FTP server wrote into: the .htaccess in each state, and the check from outside.
#include "any_server.h"
#include "charset_messages.h"
#include "charset_notice.h"
#include "http_probe.h"
#include "link_messages.h"
#include "page_head.h"
#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"
#include "utf8_text.h"
#include "web_server.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>

#include <sys/stat.h>

using namespace pkp;
using namespace pkp::test;

namespace {

// Runs real publish jobs and then looks at the result from three sides: the summary publishSite
// returns, the files on the server's disk, and a plain HTTP fetch. init() makes a new site and
// server root for every test row; the test then starts a writer and a web server, which publish()
// and fetch() dereference and so need first. With a public URL publishSite also checks the pages
// over HTTP and reports in siteCheck. The tests lean on what carries over between publishes: files
// already confirmed are not sent again, so counts fall from 3 on a first run to 0 when nothing
// changed.
const QByteArray kTheirs = "# the user's own\nAddDefaultCharset EUC-JP\n";

// Also notes the pages fetched back, and cancels at the first when asked to.
struct CheckingObserver : RecordingObserver {
    // The name is noted before cancel is set, so the page at which the cancel came is still in the
    // list. Tests rely on that to see how far the check got.
    void checking(const QString& name) override
    {
        checked << name;
        if (cancelAtCheck)
            cancel = true;
    }
    // In the order of fetching; tests compare the whole list, so both the order and an extra fetch
    // matter.
    QStringList checked;
    bool cancelAtCheck = false;
};

} // namespace

class TestSiteOnWeb : public QObject {
    Q_OBJECT

private:
    // A path on disk, not a URL. The web server serves the same root, so remote("x") and
    // fetch("x") reach one file by two ways. Without a name it is the folder itself, with its last
    // slash.
    QString remote(const QString& name = {}) const
    {
        return site_->serverRoot() + QStringLiteral("/www/site/") + name;
    }

    // The method names come from the data rows; "ftp" has no branch of its own and lands on
    // pyftpdlib as the last choice.
    bool startWriter(const QString& method)
    {
        const AnyServer::Kind kind = method == QLatin1String("sftp") ? AnyServer::Kind::Sshd
                                     : method == QLatin1String("vsftpd")
                                         ? AnyServer::Kind::Vsftpd
                                         : AnyServer::Kind::Pyftpdlib;
        writer_ = std::make_unique<AnyServer>(AnyServer::Setup{kind}, *site_);
        return writer_->start();
    }

    // For tests that need the summary alone: the observer, and the names it noted, are gone on
    // return.
    Result<TransferSummary> publish(bool tell, const QString& publicUrl = {})
    {
        CheckingObserver observer;
        return publish(tell, publicUrl, observer);
    }

    // The request is built anew on each call, so a change to keepOutRobots_ or to a page on disk
    // takes effect at the next publish. An empty publicUrl means no check from outside, and
    // siteCheck stays empty.
    Result<TransferSummary> publish(bool tell, const QString& publicUrl, CheckingObserver& observer)
    {
        PublishRequest request = writer_->request(pages_);
        request.tellCharset = tell;
        request.publicUrl = publicUrl;
        request.keepOutRobots = keepOutRobots_;
        return publishSite(request, observer);
    }

    // Goes straight to the web server, past the publisher's own check, so a test can confirm
    // separately what siteCheck claims. Names must fit Latin-1.
    HttpReply fetch(const QString& name) const
    {
        return probeHttp(web_->port(),
                         httpRequest("GET", "/www/site/" + name.toLatin1(), web_->port()));
    }

    // Give the charset in lower case, as the header is lowered before comparing. A failed QCOMPARE
    // returns from this helper only: the test counts as failed, but its caller runs on.
    void verifyServed(const char* charset)
    {
        for (const QString& name : {QStringLiteral("index.htm"), pages_[0]}) {
            const HttpReply reply = fetch(name);
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.headers.value("content-type").toLower(),
                     QByteArray("text/html; charset=") + charset);
            // The bytes must be the local file's own: changing the character set means changing
            // the header, not converting the page.
            QCOMPARE(reply.body, site_->read(name));
        }
    }

    // Declared before the two servers because both work on its folders: members are destroyed in
    // reverse order, so the site outlives them, as in cleanup().
    std::unique_ptr<SiteFixture> site_;
    std::unique_ptr<AnyServer> writer_;
    std::unique_ptr<WebServer> web_;
    QStringList pages_;
    // Qt Test runs all the tests on one object, so a value left here would reach the next test;
    // cleanup() sets it back even after a failure.
    bool keepOutRobots_ = false;

    // `overrides` is what Apache lets a .htaccess set: "All" lets the program's file work, "None"
    // has it ignored. web_ stays set when start() fails, so the caller can still print its log.
    bool startWeb(const QByteArray& hostLines = WebServer::utf8Host(), bool tls = false,
                  const QByteArray& overrides = "All")
    {
        web_ = std::make_unique<WebServer>(site_->serverRoot(), hostLines, tls, overrides);
        return web_->start();
    }

private Q_SLOTS:
    void init()
    {
        site_ = std::make_unique<SiteFixture>();
        QVERIFY(site_->isValid());
        // The writers' and the web server's accounts are ordinary ones.
        QVERIFY(openToAll(site_->folder() + QStringLiteral("..")));
        QVERIFY(::chmod(QFile::encodeName(site_->serverRoot()).constData(), 0777) == 0);
        // index.htm is not in this list, yet it is sent and checked too. That is why a first run
        // counts 3: index.htm and these two.
        pages_ = site_->writePages(2);
    }

    // The servers stop before the folders they work in are removed.
    void cleanup()
    {
        keepOutRobots_ = false;
        web_.reset();
        writer_.reset();
        site_.reset();
    }

    // Six rows, three for each writer. The host sets UTF-8 by a default, by file extension or
    // inside the type itself, and the program's .htaccess has to win over each of them.
    void noticeMakesTheHostServeShiftJis_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("hostLines");
        const QByteArray utf8 = WebServer::utf8Host();
        for (const char* method : {"sftp", "ftp"}) {
            QTest::addRow("%s, AddDefaultCharset UTF-8", method) << method << utf8;
            QTest::addRow("%s, and AddCharset UTF-8 for .htm", method)
                << method << utf8 + "AddCharset UTF-8 .htm\n";
            QTest::addRow("%s, and a UTF-8 type for .htm", method)
                << method << utf8 + "AddType \"text/html; charset=UTF-8\" .htm\n";
        }
    }

    void noticeMakesTheHostServeShiftJis()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, hostLines);
        QVERIFY(startWriter(method));
        QVERIFY2(startWeb(hostLines), qPrintable(web_->log()));
        // The first run, without the notice, fixes the starting point: if the host did not say
        // UTF-8 here, Shift_JIS later would prove nothing.
        Result<TransferSummary> plain = publish(false);
        QVERIFY2(plain.ok(), qPrintable(plain.error()));
        verifyServed("utf-8");

        // Nothing of the site changed: the .htaccess alone turns the host round.
        Result<TransferSummary> told = publish(true);
        QVERIFY2(told.ok(), qPrintable(told.error()));
        // The count is of the site's files. The .htaccess did go up in this run, as the comparison
        // of its content below shows, and still the count is 0.
        QCOMPARE(told->filesSent, 0);
        // Without a 公開URL the program cannot see an HTTP 500 the file may cause: it asks.
        QCOMPARE(told->warning, u8(msg::kNoticeAskForUrl));
        QCOMPARE(fileBytes(remote(QStringLiteral(".htaccess"))), charsetNoticeContent());
        verifyServed("shift_jis");

        // Unticked, the program takes back what it sent.
        Result<TransferSummary> untold = publish(false);
        QVERIFY2(untold.ok(), qPrintable(untold.error()));
        QVERIFY(!QFile::exists(remote(QStringLiteral(".htaccess"))));
        // The pages were not sent again, so the return to UTF-8 comes from the removed file alone.
        verifyServed("utf-8");
    }

    void usersOwnHtaccessIsLeftAndTheLineNamed_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("sftp") << QStringLiteral("sftp");
        QTest::newRow("ftp") << QStringLiteral("ftp");
        // Its listings leave hidden names out: only asking for the file itself finds it.
        QTest::newRow("vsftpd") << QStringLiteral("vsftpd");
    }

    void usersOwnHtaccessIsLeftAndTheLineNamed()
    {
        QFETCH(QString, method);
        if (method == QLatin1String("vsftpd") && !VsftpdServer::available())
            QSKIP("vsftpd is not installed or the tests do not run as root");
        // The folder and the user's file must be there before the first publish, or the program
        // would find no .htaccess and put up its own.
        QVERIFY(QDir().mkpath(remote()));
        // mkpath obeys the umask; chmod does not, so the writer's account surely gets write
        // access.
        QVERIFY(::chmod(QFile::encodeName(remote()).constData(), 0777) == 0);
        QFile theirs(remote(QStringLiteral(".htaccess")));
        QVERIFY(theirs.open(QIODevice::WriteOnly) && theirs.write(kTheirs) == kTheirs.size());
        theirs.close();
        QVERIFY(startWriter(method));
        QVERIFY2(startWeb(), qPrintable(web_->log()));
        Result<TransferSummary> result = publish(true, web_->url(QStringLiteral("www/site/")));
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(fileBytes(remote(QStringLiteral(".htaccess"))), kTheirs);
        QCOMPARE(result->warning, u8(msg::kTheirNotice).arg(QLatin1String(msg::kCharsetLine)));
        // The line to add is the advice; the option to tick is already ticked.
        QCOMPARE(result->siteCheck, u8(msg::kCheckWrongCharset)
                                        .arg(QStringLiteral("index.htm"), QStringLiteral("euc-jp"))
                                        .arg(3));
        // Once the user added it and the pages come right, it is not named again.
        QVERIFY(theirs.open(QIODevice::Append) &&
                theirs.write(QByteArray(msg::kCharsetLine) + '\n') > 0);
        // Closing writes out Qt's buffer. Left open, the added line might not be on disk when
        // Apache next reads the file.
        theirs.close();
        Result<TransferSummary> fixed = publish(true, web_->url(QStringLiteral("www/site/")));
        QVERIFY2(fixed.ok(), qPrintable(fixed.error()));
        QCOMPARE(fixed->warning, QString());
        // Only 1 page here: nothing changed since the last run, so none was sent and index.htm
        // alone is fetched.
        QCOMPARE(fixed->siteCheck, u8(msg::kCheckFine).arg(1));
        // Unticked, it is not the program's to remove either.
        QVERIFY(publish(false).ok());
        QCOMPARE(fileBytes(remote(QStringLiteral(".htaccess"))),
                 kTheirs + msg::kCharsetLine + '\n');
    }

    // A host that reads .htaccess but allows no AddType in it answers every page with HTTP
    // 500 once the program's file is up: the file comes off again at once, a second look
    // shows the pages back, and the message says what to ask the host.
    void htaccessThatBreaksThePagesIsTakenBack()
    {
        QVERIFY(startWriter(QStringLiteral("sftp")));
        // AddType belongs to Apache's FileInfo group, which this list leaves out. Apache then
        // treats the line as an error in the .htaccess and answers 500, where "None" would skip
        // the file.
        QVERIFY2(startWeb(WebServer::utf8Host(), false, "AuthConfig Indexes"),
                 qPrintable(web_->log()));
        const QString url = web_->url(QStringLiteral("www/site/"));
        Result<TransferSummary> result = publish(true, url);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        // Taking the .htaccess back does not undo the transfer: the three pages stay up and stay
        // counted.
        QCOMPARE(result->filesSent, 3);
        QVERIFY(!QFile::exists(remote(QStringLiteral(".htaccess"))));
        QCOMPARE(fetch(QStringLiteral("index.htm")).status, 200);
        const QString index = QStringLiteral("index.htm");
        // The lines come in the order of events: the file broke the site, the option was cleared,
        // the second look found all 3 pages in the host's UTF-8, and so the host must be asked.
        QCOMPARE(result->siteCheck,
                 u8(msg::kNoticeBrokeSite) + u'\n' + u8(msg::kNoticeOptionCleared) + u'\n' +
                     u8(msg::kCheckWrongCharset).arg(index, QStringLiteral("utf-8")).arg(3) +
                     u'\n' + u8(msg::kAskHostForShiftJis));
        QCOMPARE(result->warning, QString());
        // The record no longer holds it: unticked, there is nothing of the program's to remove.
        Result<TransferSummary> unticked = publish(false, url);
        QVERIFY2(unticked.ok(), qPrintable(unticked.error()));
        // Nothing was sent, so only index.htm is checked and the count is 1. The option is off in
        // this request, so the general advice replaces the words about asking the host.
        QCOMPARE(unticked->siteCheck,
                 u8(msg::kCheckWrongCharset).arg(index, QStringLiteral("utf-8")).arg(1) + u'\n' +
                     u8(msg::kCharsetAdvice));
    }

    // A web server gone silent holds the check for up to half a minute a page; a cancel
    // ends it in the middle of the fetch, and the transfer itself stands.
    void cancelEndsTheCheckOfASilentWebServer()
    {
        QVERIFY(startWriter(QStringLiteral("sftp")));
        QVERIFY2(startWeb(), qPrintable(web_->log()));
        // Stopped, not ended: the kernel still accepts connections on the listening port, so the
        // fetch waits for an answer instead of failing at once. The upload is not held up, as sshd
        // is another server.
        signalServer(web_->processId(), SIGSTOP);
        // Presses cancel 300 ms into the check; asked from more than one thread.
        struct LateCancel : CheckingObserver {
            // The steady clock does not jump when the system time is set, so the 300 ms hold.
            static qint64 nowMs()
            {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            }
            void checking(const QString& name) override
            {
                CheckingObserver::checking(name);
                started = nowMs();
            }
            // Before the first check `started` is -1 and the time plays no part, so the upload
            // cannot be cancelled by it. With started at 1000 the answer turns true at 1300.
            bool cancelled() const override
            {
                const qint64 since = started.load();
                return CheckingObserver::cancelled() || (since >= 0 && nowMs() - since >= 300);
            }
            // Atomic because checking() writes it while cancelled() may read it on another thread.
            std::atomic<qint64> started{-1};
        };
        LateCancel observer;
        Result<TransferSummary> result =
            publish(true, web_->url(QStringLiteral("www/site/")), observer);
        // Comes before the first QVERIFY2, which may return early: cleanup() must not be left with
        // a stopped server, which cannot act on an ordinary request to end.
        signalServer(web_->processId(), SIGCONT);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->filesSent, 3);
        QCOMPARE(observer.checked, QStringList{QStringLiteral("index.htm")});
        // A check cut short gives no verdict at all, not even on the page it was waiting for.
        QCOMPARE(result->siteCheck, QString());
    }

    // index.htm and the pages sent are fetched back; a cancel there ends the check alone.
    void checkFetchesWhatWasSentAndStopsOnCancel()
    {
        QVERIFY(startWriter(QStringLiteral("sftp")));
        QVERIFY2(startWeb(), qPrintable(web_->log()));
        const QString url = web_->url(QStringLiteral("www/site/"));
        CheckingObserver first;
        QVERIFY(publish(true, url, first).ok());
        QCOMPARE(first.checked, (QStringList{QStringLiteral("index.htm"), pages_[0], pages_[1]}));

        // The changed content makes this the one page to send. index.htm is fetched back even when
        // it was not sent, so the check below covers 2 pages.
        site_->write(pages_[1], site_->read(pages_[1]) + "<p>more</p>\r\n");
        CheckingObserver second;
        Result<TransferSummary> changed = publish(true, url, second);
        QVERIFY(changed.ok());
        QCOMPARE(second.checked, (QStringList{QStringLiteral("index.htm"), pages_[1]}));
        QCOMPARE(changed->siteCheck, u8(msg::kCheckFine).arg(2));

        site_->write(pages_[0], site_->read(pages_[0]) + "<p>more</p>\r\n");
        CheckingObserver cancelling;
        cancelling.cancelAtCheck = true;
        Result<TransferSummary> cancelled = publish(true, url, cancelling);
        QVERIFY2(cancelled.ok(), qPrintable(cancelled.error()));
        // The upload is over before the check begins, so this cancel leaves the result a success
        // with its one file counted.
        QCOMPARE(cancelled->filesSent, 1);
        QCOMPARE(cancelling.checked, QStringList{QStringLiteral("index.htm")});
        QCOMPARE(cancelled->siteCheck, QString());
    }

    // While search engines are kept out, robots.txt goes up and a page without the meta is named.
    void robotsKeptOutOnTheWeb()
    {
        QVERIFY(startWriter(QStringLiteral("sftp")));
        QVERIFY2(startWeb(), qPrintable(web_->log()));
        const QString url = web_->url(QStringLiteral("www/site/"));
        keepOutRobots_ = true;
        Result<TransferSummary> bare = publish(true, url);
        QVERIFY2(bare.ok(), qPrintable(bare.error()));
        QCOMPARE(bare->warning, QString());
        // All three pages lack the meta: the first is named, the count is 3. The missing meta is
        // the only complaint, so the character set was right.
        QCOMPARE(bare->siteCheck, u8(msg::kCheckNoRobots).arg(QStringLiteral("index.htm")).arg(3));
        const HttpReply robots = fetch(QStringLiteral("robots.txt"));
        QCOMPARE(robots.status, 200);
        QCOMPARE(robots.body, robotsFileContent());

        const QByteArray meta =
            "<meta name=\"robots\" content=\"noindex, nofollow, noarchive\">\r\n";
        // The tag goes in at a fixed byte offset, without parsing, so it depends on how the
        // fixture's pages begin. All three files change, which is why the next check covers 3.
        for (const QString& name : {QStringLiteral("index.htm"), pages_[0], pages_[1]})
            site_->write(name, site_->read(name).insert(8, meta));
        Result<TransferSummary> marked = publish(true, url);
        QVERIFY2(marked.ok(), qPrintable(marked.error()));
        QCOMPARE(marked->siteCheck, u8(msg::kCheckFine).arg(3));

        keepOutRobots_ = false;
        // Still with the notice on, and without a URL: robots.txt must go because of its own
        // option, with no check involved.
        QVERIFY(publish(true).ok());
        QVERIFY(!QFile::exists(remote(QStringLiteral("robots.txt"))));
    }

    void checkFetchesThePicturesThePagesUse()
    {
        QVERIFY(QDir().mkpath(site_->folder() + QStringLiteral("img")));
        site_->write(QStringLiteral("a.png"), "png");
        site_->write(QStringLiteral("img/b.gif"), "gif");
        // Three tags but two files: a.png is used twice, once quoted and once not, and must be
        // fetched and counted once. The picture count is therefore 2.
        site_->write(pages_[0], site_->read(pages_[0]) +
                                    "<img src=\"a.png\"><img src=img/b.gif><img src=a.png>\r\n");
        QVERIFY(startWriter(QStringLiteral("sftp")));
        QVERIFY2(startWeb(), qPrintable(web_->log()));
        const QString url = web_->url(QStringLiteral("www/site/"));
        CheckingObserver first;
        Result<TransferSummary> sent = publish(true, url, first);
        QVERIFY2(sent.ok(), qPrintable(sent.error()));
        QCOMPARE(sent->siteCheck,
                 u8(msg::kCheckFine).arg(3) + u'\n' + u8(msg::kCheckPicturesFine).arg(2));
        // The pictures come after the pages, in the order the page uses them.
        QCOMPARE(first.checked.mid(first.checked.size() - 2), QStringList({"a.png", "img/b.gif"}));

        // The host stops serving a picture: the next check of the page names it.
        QVERIFY(::chmod(QFile::encodeName(remote(QStringLiteral("img/b.gif"))).constData(), 0) ==
                0);
        // Without this edit only index.htm would be checked and the picture never asked for. Now
        // index.htm and this page make 2. The picture exists but httpd may not read it, hence 403
        // and not 404.
        site_->write(pages_[0], site_->read(pages_[0]) + "<p>more</p>\r\n");
        Result<TransferSummary> again = publish(true, url);
        QVERIFY2(again.ok(), qPrintable(again.error()));
        QCOMPARE(again->siteCheck,
                 u8(msg::kCheckFine).arg(2) + u'\n' +
                     u8(msg::kCheckPictureMissing)
                         .arg(QStringLiteral("img/b.gif"), QStringLiteral("HTTP 403"))
                         .arg(1));
    }

    void checkFromOutsideTells_data()
    {
        QTest::addColumn<QByteArray>("hostLines");
        QTest::addColumn<bool>("tell");
        // Below the web server, "https:" first for one with TLS; "-" for a port unused.
        QTest::addColumn<QString>("urlPath");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QByteArray>("overrides"); // what the host lets .htaccess set
        const QByteArray utf8 = WebServer::utf8Host();
        const QString index = QStringLiteral("index.htm");
        // Starts with a line break, as the advice follows the finding on a line of its own.
        const QString advice = u'\n' + u8(msg::kCharsetAdvice);
        QTest::newRow("right folder")
            << utf8 << true << "www/site/" << u8(msg::kCheckFine).arg(3) << QByteArray("All");
        QTest::newRow("right folder without the last slash")
            << utf8 << true << "www/site" << u8(msg::kCheckFine).arg(3) << QByteArray("All");
        // The test puts an older index.htm into www/. It is found there but its bytes differ,
        // which counts 1, while qph00000.htm is not there and gives 404.
        QTest::newRow("wrong folder, another site there")
            << utf8 << true << "www/"
            << u8(msg::kCheckUnreachable)
                       .arg(QStringLiteral("qph00000.htm"), QStringLiteral("HTTP 404")) +
                   u'\n' + u8(msg::kCheckDiffers).arg(index).arg(1)
            << QByteArray("All");
        QTest::newRow("folder not on the web")
            << utf8 << true << "nowhere/"
            << u8(msg::kCheckUnreachable).arg(index, QStringLiteral("HTTP 404"))
            << QByteArray("All");
        QTest::newRow("host's UTF-8")
            << utf8 << false << "www/site/"
            << u8(msg::kCheckWrongCharset).arg(index, QStringLiteral("utf-8")).arg(3) + advice
            << QByteArray("All");
        QTest::newRow("no character set at all")
            << QByteArray("AddDefaultCharset Off\n") << false << "www/site/"
            << u8(msg::kCheckNoCharset).arg(index).arg(3) + advice << QByteArray("All");
        QTest::newRow("nothing listens")
            << utf8 << true << "-" << u8(msg::kCheckUnreachable).arg(index, u8(msg::kNoConnection))
            << QByteArray("All");
        // Redirect replaces the front of the path and keeps the rest: /moved/index.htm becomes
        // /www/site/index.htm, so every page is still reached.
        QTest::newRow("redirect within the site")
            << utf8 + "Redirect /moved /www/site\n"
            << true << "moved/" << u8(msg::kCheckFine).arg(3) << QByteArray("All");
        QTest::newRow("https, certificate nobody signed")
            << utf8 << true << "https:www/site/"
            << u8(msg::kCheckUnreachable).arg(index, u8(msg::kBadCertificate)) << QByteArray("All");
        // /round/index.htm is sent back to itself each time, so only a limit on redirects ends the
        // fetch.
        QTest::newRow("redirect going round")
            << utf8 + "Redirect /round /round\n"
            << true << "round/" << u8(msg::kCheckUnreachable).arg(index, u8(msg::kTooManyRedirects))
            << QByteArray("All");
        // Nothing has to listen at the target: the message expected is the one for another site,
        // not the one for a failed connection.
        QTest::newRow("redirect to another host")
            << utf8 + "Redirect /away http://localhost:9/\n"
            << true << "away/" << u8(msg::kCheckUnreachable).arg(index, u8(msg::kOtherSite))
            << QByteArray("All");
        QTest::newRow("page address for its folder")
            << utf8 << true << "www/site/index.htm" << u8(msg::kCheckFine).arg(3)
            << QByteArray("All");
        // The host's UTF-8 is wrong here too, but the type is named alone, without the character
        // set or its advice.
        QTest::newRow("pages served as text")
            << utf8 + "AddType text/plain .htm\n"
            << false << "www/site/"
            << u8(msg::kCheckNotHtml).arg(index, QStringLiteral("text/plain")).arg(3)
            << QByteArray("All");
        // The option is on and the .htaccess went up, but the host does not read it.
        QTest::newRow(".htaccess ignored, host's UTF-8")
            << utf8 << true << "www/site/"
            << u8(msg::kCheckWrongCharset).arg(index, QStringLiteral("utf-8")).arg(3) + u'\n' +
                   u8(msg::kNoticeIgnored) + QStringLiteral("。") + u8(msg::kAskHostForShiftJis)
            << QByteArray("None");
        // Same finding as in "no character set at all", but other advice: the option is already
        // on, so ticking it cannot be the answer.
        QTest::newRow(".htaccess ignored, no character set")
            << QByteArray("AddDefaultCharset Off\n") << true << "www/site/"
            << u8(msg::kCheckNoCharset).arg(index).arg(3) + u'\n' + u8(msg::kNoticeIgnored) +
                   QStringLiteral("。") + u8(msg::kWriteCharsetInPages)
            << QByteArray("None");
    }

    void checkFromOutsideTells()
    {
        QFETCH(QByteArray, hostLines);
        QFETCH(bool, tell);
        QFETCH(QString, urlPath);
        QFETCH(QString, expected);
        QFETCH(QByteArray, overrides);
        QVERIFY(QDir().mkpath(site_->serverRoot() + QStringLiteral("/www")));
        QFile older(site_->serverRoot() + QStringLiteral("/www/index.htm"));
        // This is the other site that the "wrong folder" row runs into; the rest of the rows do
        // not look at it.
        QVERIFY(older.open(QIODevice::WriteOnly) && older.write("<html>old site</html>\r\n") > 0);
        older.close();
        QVERIFY(::chmod(QFile::encodeName(site_->serverRoot() + QStringLiteral("/www")).constData(),
                        0777) == 0);
        QVERIFY(startWriter(QStringLiteral("sftp")));
        // "https:" is only a mark for this test. Its 6 characters are cut off before the rest is
        // used as a path.
        const bool tls = urlPath.startsWith(QLatin1String("https:"));
        if (tls)
            urlPath.remove(0, 6);
        QVERIFY2(startWeb(hostLines, tls, overrides), qPrintable(web_->log()));
        // Lives to the end of the test, so the port number is still its own while the check tries
        // to connect.
        const LoopbackPort closed;
        const QString url = urlPath == QLatin1String("-")
                                ? QStringLiteral("http://127.0.0.1:%1/").arg(closed.port())
                                : web_->url(urlPath);
        Result<TransferSummary> result = publish(tell, url);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        // The same in all rows: a bad address or a wrong header shows in siteCheck and does not
        // turn the transfer into a failure.
        QCOMPARE(result->filesSent, 3);
        QCOMPARE(result->siteCheck, expected);
        // Whatever the check found, what the server confirmed stays recorded as sent.
        Result<TransferSummary> again = publish(tell);
        QVERIFY2(again.ok(), qPrintable(again.error()));
        QCOMPARE(again->filesSent, 0);
        QCOMPARE(again->siteCheck, QString());
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSiteOnWeb)
#include "test_site_on_web.moc"
