// SPDX-License-Identifier: GPL-3.0-or-later
// What a transfer does in each situation a user meets, on every real server it concerns:
// SFTP (sshd), FTP and FTPS (vsftpd, pyftpdlib) and WebDAV (Apache mod_dav, nginx). One
// table: each row a scenario on one server, the server started afresh for it.
#include "any_server.h"
#include "deploy_messages.h"
#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"
#include "transfer_record.h"
#include "utf8_text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>

using namespace pkp;
using namespace pkp::test;
using Kind = AnyServer::Kind;

namespace {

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

enum Server {
    Sshd,
    Vsftpd,
    VsftpdTls,
    Pyftpdlib,
    PyftpdlibTls,
    PyftpdlibNoUtf8,
    ApacheTls,
    Apache,
    NginxTls,
    Nginx
};

struct ServerRow {
    const char* name;
    AnyServer::Setup setup;
};

// In the order of Server.
const ServerRow kServers[] = {
    {"SFTP, sshd", {Kind::Sshd}},
    {"FTP, vsftpd", {Kind::Vsftpd}},
    {"FTPS, vsftpd", {Kind::Vsftpd, true}},
    {"FTP, pyftpdlib", {Kind::Pyftpdlib}},
    {"FTPS, pyftpdlib", {Kind::Pyftpdlib, true}},
    {"FTP, pyftpdlib, no UTF8 offered", {Kind::Pyftpdlib, false, false, true}},
    {"WebDAV, Apache, https, Digest", {Kind::Apache, true, true}},
    {"WebDAV, Apache, http, Basic", {Kind::Apache}},
    {"WebDAV, nginx, https, Basic", {Kind::Nginx, true}},
    {"WebDAV, nginx, http, Basic", {Kind::Nginx}},
};

const QList<Server> kEveryServer{Sshd,      Vsftpd, VsftpdTls, Pyftpdlib, PyftpdlibTls,
                                 ApacheTls, Apache, NginxTls,  Nginx};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

class TestTransferScenarios : public QObject {
    Q_OBJECT

private:
    using Run = void (TestTransferScenarios::*)(AnyServer&);
    struct Scenario {
        const char* name;
        Run run;
        QList<Server> servers;
        bool waitsOutStalls = false; // runs into the stall limit, which takes seconds
    };

    static const QList<Scenario>& scenarios()
    {
        static const QList<Scenario> all{
            {"first transfer, change and delete", &TestTransferScenarios::firstTransferAndChanges,
             kEveryServer},
            {"whole site with a large picture", &TestTransferScenarios::wholeSiteInOneRun,
             kEveryServer},
            {"file deleted or emptied on the server", &TestTransferScenarios::fileGoneOnTheServer,
             kEveryServer},
            {"same-size change in the folder",
             &TestTransferScenarios::sameSizeChangeIsSentByItsHash, kEveryServer},
            {"same-size change on the server", &TestTransferScenarios::sameSizeChangeOnTheServer,
             kEveryServer},
            {"same-size change at once",
             &TestTransferScenarios::sameSizeChangeAtOnce,
             {Sshd, Vsftpd, VsftpdTls, Pyftpdlib, PyftpdlibTls}},
            {"UTF-8 names", &TestTransferScenarios::picturesGoUnderTheirUtf8Names,
             kEveryServer + QList<Server>{PyftpdlibNoUtf8}},
            {"links out of the folder", &TestTransferScenarios::linksOutOfTheFolder, kEveryServer},
            {"transfer record is a link",
             &TestTransferScenarios::recordThatIsALink,
             {Sshd, Pyftpdlib}},
            {"cancel between files", &TestTransferScenarios::cancelStopsBeforeTheNextFile,
             kEveryServer},
            {"lost connection", &TestTransferScenarios::lostConnection, kEveryServer},
            // pyftpdlib serves every connection from one process, WebDAV's servers from a
            // pool: only sshd and vsftpd have a session of their own to stop.
            {"silent session",
             &TestTransferScenarios::silentSessionIsReplaced,
             {Sshd, Vsftpd, VsftpdTls},
             true},
            {"silent server",
             &TestTransferScenarios::silentServerEndsWithTheLostConnection,
             {Sshd, Vsftpd, VsftpdTls, Pyftpdlib, PyftpdlibTls, ApacheTls, Nginx},
             true},
            {"cancel in the silence", &TestTransferScenarios::cancelDuringTheSilenceEndsTheRun,
             kEveryServer},
        };
        return all;
    }

    // Each file of `names` on the server is the folder's, byte for byte, and beside them
    // there are only `others`.
    void verifyServerHolds(const AnyServer& server, QStringList names,
                           const QStringList& others = {})
    {
        QStringList all = names + others;
        all.sort();
        QCOMPARE(filesBelow(server.remote()), all);
        for (const QString& name : names)
            QCOMPARE(fileBytes(server.remote(name)), site_->read(name));
    }

    // After a run of five pages that ended with two of them sent: the next sends the rest.
    void verifyNextRunSendsTheRest(const AnyServer& server, const QStringList& pages)
    {
        RecordingObserver next;
        Result<TransferSummary> rest = publishSite(server.request(pages), next);
        QVERIFY2(rest.ok(), qPrintable(rest.error()));
        QCOMPARE(rest->filesSent, 4);
        QCOMPARE(next.sent.size(), 4);
        verifyServerHolds(server, QStringList(pages) << QStringLiteral("index.htm"));
    }

    void firstTransferAndChanges(AnyServer& server)
    {
        QStringList pages = site_->writePages(
            4, "<img src='pics/a.jpg'><img src=\"pics/deep/b.png\"><IMG SRC=top.png>");
        site_->write(QStringLiteral("pics/a.jpg"), QByteArray("\xff\xd8\xff\x00\x10", 5));
        site_->write(QStringLiteral("pics/deep/b.png"), "\x89PNG deep");
        site_->write(QStringLiteral("top.png"), "\x89PNG");
        // The project's own files and a page the site does not list stay at home.
        site_->write(QStringLiteral("site.qph"), "project");
        site_->write(QStringLiteral("q_pkphtm.qpa"), "template");
        site_->write(QStringLiteral("unlisted.htm"), "not a page of the site");
        const QStringList pictures{QStringLiteral("pics/a.jpg"), QStringLiteral("pics/deep/b.png"),
                                   QStringLiteral("top.png")};
        const QStringList site = QStringList(pages) << QStringLiteral("index.htm") << pictures;

        RecordingObserver first;
        Result<TransferSummary> sent = publishSite(server.request(pages), first);
        QVERIFY2(sent.ok(), qPrintable(sent.error() + server.log().right(3000)));
        QCOMPARE(sent->filesSent, site.size());
        QCOMPARE(first.plannedFiles, site.size());
        QCOMPARE(first.bytesDone, first.plannedBytes);
        QCOMPARE(first.sent.last(), QStringLiteral("index.htm"));
        // vsftpd lists a missing folder as an empty one; the folders are made all the same.
        verifyServerHolds(server, site);
        if (server.logins() >= 0)
            QCOMPARE(server.logins(), 1);

        // A file broken off by a killed run is cleared; nothing that is the same goes again.
        QVERIFY(writeFile(server.remote(QStringLiteral("qph00001.htm.pkp-part")), "half"));
        RecordingObserver again;
        Result<TransferSummary> second = publishSite(server.request(pages), again);
        QVERIFY2(second.ok(), qPrintable(second.error()));
        QCOMPARE(second->filesSent, 0);
        QCOMPARE(second->filesRemoved, 0);
        QVERIFY(again.sent.isEmpty());
        QVERIFY(!QFile::exists(server.remote(QStringLiteral("qph00001.htm.pkp-part"))));

        // A changed page and the index go; a deleted one is removed after the index, and files
        // the program never sent stay, whatever their names.
        const QStringList theirs{QStringLiteral("keep.txt"), QStringLiteral("qph09999.htm")};
        for (const QString& name : theirs)
            QVERIFY(QFile::copy(server.remote(pages[0]), server.remote(name)));
        site_->write(pages[3], "<html>changed</html>");
        const QString gone = pages.takeAt(0);
        QVERIFY(QFile::remove(site_->folder() + gone));
        site_->writeIndex(pages);
        RecordingObserver third;
        Result<TransferSummary> update = publishSite(server.request(pages), third);
        QVERIFY2(update.ok(), qPrintable(update.error()));
        QCOMPARE(third.sent, QStringList({pages[2], QStringLiteral("index.htm")}));
        QCOMPARE(update->filesRemoved, 1);
        QVERIFY(!QFile::exists(server.remote(gone)));
        verifyServerHolds(server, QStringList(pages) << QStringLiteral("index.htm") << pictures,
                          theirs);

        RecordingObserver last;
        Result<TransferSummary> fourth = publishSite(server.request(pages), last);
        QVERIFY2(fourth.ok(), qPrintable(fourth.error()));
        QCOMPARE(fourth->filesSent, 0);
        QCOMPARE(fourth->filesRemoved, 0);
        // The login is asked for once a run, not once a file.
        if (server.logins() >= 0)
            QCOMPARE(server.logins(), 4);
        else
            QVERIFY2(server.requests().filter(QStringLiteral(" 401")).size() <= 4,
                     qPrintable(server.requests().join(u'\n')));
    }

    // Many data connections in one run, and a large picture whose bytes show while it goes,
    // at the newest TLS.
    void wholeSiteInOneRun(AnyServer& server)
    {
        const QStringList pages = site_->writePages(24, "<img src=photo.jpg>");
        QByteArray photo(3 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < photo.size(); ++i)
            photo[i] = char(i * 7919 % 251);
        site_->write(QStringLiteral("photo.jpg"), photo);
        RecordingObserver observer;
        Result<TransferSummary> sent = publishSite(server.request(pages), observer);
        QVERIFY2(sent.ok(), qPrintable(sent.error() + server.log().right(3000)));
        QCOMPARE(sent->filesSent, 26);
        verifyServerHolds(server, QStringList(pages) << QStringLiteral("photo.jpg")
                                                     << QStringLiteral("index.htm"));
        if (server.logins() >= 0)
            QCOMPARE(server.logins(), 1);
        // Steps come while the picture goes, not only once it is there.
        qint64 pagesBytes = 0;
        for (const QString& page : pages)
            pagesBytes += site_->read(page).size();
        int between = 0;
        for (qint64 b : observer.byteSteps)
            between += b > pagesBytes && b < pagesBytes + photo.size() ? 1 : 0;
        QVERIFY(between > 0);
        QVERIFY(std::is_sorted(observer.byteSteps.cbegin(), observer.byteSteps.cend()));
        QCOMPARE(observer.byteSteps.last(), observer.plannedBytes);
    }

    void fileGoneOnTheServer(AnyServer& server)
    {
        const QStringList pages = site_->writePages(3);
        RecordingObserver first;
        QVERIFY(publishSite(server.request(pages), first).ok());
        QVERIFY(QFile::remove(server.remote(pages[1])));
        QVERIFY(writeFile(server.remote(pages[2]), {}));
        RecordingObserver second;
        Result<TransferSummary> result = publishSite(server.request(pages), second);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(second.sent, QStringList({pages[1], pages[2]}));
        verifyServerHolds(server, QStringList(pages) << QStringLiteral("index.htm"));
    }

    void sameSizeChangeIsSentByItsHash(AnyServer& server)
    {
        const QStringList pages = site_->writePages(2);
        RecordingObserver first;
        QVERIFY(publishSite(server.request(pages), first).ok());
        QByteArray page = site_->read(pages[0]);
        page[page.size() - 3] = 'X';
        site_->write(pages[0], page);
        RecordingObserver second;
        Result<TransferSummary> result = publishSite(server.request(pages), second);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(second.sent, QStringList{pages[0]});
        QCOMPARE(fileBytes(server.remote(pages[0])), page);
    }

    // Someone changes a page on the server to the same size, a day back: the listing's time
    // (or WebDAV's ETag) tells, so it goes again.
    void sameSizeChangeOnTheServer(AnyServer& server)
    {
        const QStringList pages = site_->writePages(3);
        RecordingObserver first;
        QVERIFY(publishSite(server.request(pages), first).ok());
        QVERIFY(overwriteSameSize(server.remote(pages[1])));
        RecordingObserver second;
        Result<TransferSummary> result = publishSite(server.request(pages), second);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(second.sent, QStringList{pages[1]});
        verifyServerHolds(server, QStringList(pages) << QStringLiteral("index.htm"));
    }

    // The files sent carry a time a minute before the server's now, which no later write can
    // give them: a change in the same second, or the same minute of a listing, still shows.
    // sshd takes setstat; vsftpd MDTM with a time, its listing down to the minute; pyftpdlib
    // MFMT, its MLSD down to the second.
    void sameSizeChangeAtOnce(AnyServer& server)
    {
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

    // Pictures named as Japanese users name them travel under the UTF-8 names a browser asks
    // for, whatever the page's encoding; the next run finds them on the server by those names
    // and sends nothing. A server whose FEAT does not offer UTF8 gets plain names only; the
    // rest are named.
    void picturesGoUnderTheirUtf8Names(AnyServer& server)
    {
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
        if (server.takesUtf8Names()) {
            held << pictures;
            QCOMPARE(sent->unsendable, QStringList());
        } else {
            QCOMPARE(sent->unsendable, pictures);
        }
        QCOMPARE(sent->filesSent, held.size());
        verifyServerHolds(server, held);

        RecordingObserver again;
        Result<TransferSummary> next = publishSite(server.request(pages), again);
        QVERIFY2(next.ok(), qPrintable(next.error()));
        QCOMPARE(next->filesSent, 0);
    }

    // A folder prepared by someone else: nothing its links point at reaches the server.
    void linksOutOfTheFolder(AnyServer& server)
    {
        const QByteArray secret = "-----BEGIN OPENSSH PRIVATE KEY----- the user's own";
        site_->write(QStringLiteral("../outside/id_ed25519"), secret);
        const QString key = site_->outside(QStringLiteral("id_ed25519"));
        const QStringList pages = site_->writeLinksTo(key);
        const QStringList outsideBefore = filesBelow(site_->outside(QString()));
        RecordingObserver observer;
        Result<TransferSummary> result = publishSite(server.request(pages), observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->skipped,
                 QStringList({QStringLiteral("key.gif"), QStringLiteral("qph00001.htm"),
                              QStringLiteral("index.htm")}));
        QCOMPARE(filesBelow(server.remote()), QStringList{QStringLiteral("qph00000.htm")});
        QCOMPARE(filesHolding(site_->serverRoot(), secret), QStringList());
        QCOMPARE(fileBytes(key), secret);
        QCOMPARE(filesBelow(site_->outside(QString())), outsideBefore);
    }

    // A transfer record that is a link stops the transfer before anything is sent or recorded.
    void recordThatIsALink(AnyServer& server)
    {
        const QByteArray secret = "ssh-ed25519 AAAA the user's own key";
        site_->write(QStringLiteral("../outside/authorized_keys"), secret);
        const QString keys = site_->outside(QStringLiteral("authorized_keys"));
        const QStringList pages = site_->writeLinksTo(keys);
        const QString otherDatabase = site_->outside(QStringLiteral("other.sqlite"));
        TransferRecord other; // another program's database, as SQLite writes one
        QVERIFY(other.open(otherDatabase));
        other.close();
        QVERIFY(QFile::link(otherDatabase, site_->recordPath()));
        const QByteArray databaseBefore = fileBytes(otherDatabase);
        const QStringList outsideBefore = filesBelow(site_->outside(QString()));

        RecordingObserver observer;
        Result<TransferSummary> result = publishSite(server.request(pages), observer);
        QVERIFY(!result);
        QCOMPARE(result.error(),
                 u8(msg::kRecordIsLink).arg(QDir::toNativeSeparators(site_->recordPath())));
        QCOMPARE(filesBelow(site_->serverRoot()), QStringList());
        QCOMPARE(filesHolding(site_->serverRoot(), secret), QStringList());
        QCOMPARE(fileBytes(keys), secret);
        QCOMPARE(fileBytes(otherDatabase), databaseBefore);
        QCOMPARE(filesBelow(site_->outside(QString())), outsideBefore);
    }

    void cancelStopsBeforeTheNextFile(AnyServer& server)
    {
        const QStringList pages = site_->writePages(5);
        RecordingObserver observer;
        observer.afterFile = [&observer](int done) {
            if (done == 2)
                observer.cancel = true;
        };
        Result<TransferSummary> result = publishSite(server.request(pages), observer);
        QCOMPARE(result.error(), u8(msg::kCancelled));
        QCOMPARE(filesBelow(server.remote()), QStringList({pages[0], pages[1]}));
        verifyNextRunSendsTheRest(server, pages);
    }

    // The server goes away after three files: every file there is whole, old or new, and the
    // next run, once it is back, sends the rest and the index last.
    void lostConnection(AnyServer& server)
    {
        const QStringList pages = site_->writePages(8);
        RecordingObserver first;
        QVERIFY(publishSite(server.request(pages), first).ok());
        for (const QString& page : pages)
            site_->write(page, site_->read(page) + QByteArray(3000, 'n'));
        site_->write(QStringLiteral("index.htm"), site_->read(QStringLiteral("index.htm")) + "n");
        RecordingObserver broken;
        broken.afterFile = [&server](int done) {
            if (done == 3)
                server.stop();
        };
        Result<TransferSummary> interrupted = publishSite(server.request(pages), broken);
        QVERIFY(!interrupted.ok());
        QCOMPARE(interrupted.error().section(u' ', 0, 0), u8(msg::kConnectionLost));
        QCOMPARE(broken.filesDone, 3);
        for (const QString& page : pages) {
            const QByteArray there = fileBytes(server.remote(page));
            QVERIFY(there == site_->read(page) || there == site_->read(page).chopped(3000));
        }
        QVERIFY(fileBytes(server.remote(QStringLiteral("index.htm"))) !=
                site_->read(QStringLiteral("index.htm")));
        QVERIFY2(server.restart(), qPrintable(server.log()));
        RecordingObserver next;
        Result<TransferSummary> finished = publishSite(server.request(pages), next);
        QVERIFY2(finished.ok(), qPrintable(finished.error()));
        QCOMPARE(next.sent.size(), 6);
        QCOMPARE(next.sent.last(), QStringLiteral("index.htm"));
        verifyServerHolds(server, QStringList(pages) << QStringLiteral("index.htm"));
    }

    // The session goes silent after two files, as behind a dead Wi-Fi or a router that forgot
    // the connection (its process is stopped, so the connection stays open and silent): after
    // the stall limit the run connects anew, as after a dropped connection, and finishes.
    void silentSessionIsReplaced(AnyServer& server)
    {
        const QStringList pages = site_->writePages(5);
        StallingObserver observer;
        observer.afterFile = [&](int done) {
            if (done == 2)
                signalSessions(server.processId(), SIGSTOP);
        };
        // Long enough for a TLS handshake on a loaded machine.
        PublishRequest request = server.request(pages);
        request.limits.stallMs = 2000;
        Result<TransferSummary> result = publishSite(request, observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->filesSent, 6);
        verifyServerHolds(server, QStringList(pages) << QStringLiteral("index.htm"));
        StallingObserver again;
        QCOMPARE(publishSite(server.request(pages), again)->filesSent, 0);
        signalSessions(server.processId(), SIGCONT);
    }

    // The whole server goes silent: every new connection stalls too, and the run ends with
    // the lost connection; what was confirmed is kept and the next run sends the rest.
    void silentServerEndsWithTheLostConnection(AnyServer& server)
    {
        const QStringList pages = site_->writePages(5);
        StallingObserver observer;
        observer.afterFile = [&](int done) {
            if (done == 2)
                signalServer(server.processId(), SIGSTOP);
        };
        PublishRequest request = server.request(pages);
        request.limits.stallMs = 2000;
        request.limits.reconnectWaitsMs = {20};
        Result<TransferSummary> result = publishSite(request, observer);
        signalServer(server.processId(), SIGCONT);
        // The file under way is named as the user knows it, not as it travels.
        QCOMPARE(result.error(), u8(msg::kConnectionLost) + QStringLiteral(" (qph00002.htm)"));
        QCOMPARE(observer.filesDone, 2);
        verifyNextRunSendsTheRest(server, pages);
    }

    // キャンセル during the silence ends the run long before any limit would: here the stall
    // limit is ten minutes, so a run that waits for it does not end within the test's time.
    void cancelDuringTheSilenceEndsTheRun(AnyServer& server)
    {
        const QStringList pages = site_->writePages(5);
        StallingObserver observer;
        observer.cancelAfterMs = 300;
        observer.afterFile = [&](int done) {
            if (done == 2) {
                signalServer(server.processId(), SIGSTOP);
                observer.goneSilent();
            }
        };
        PublishRequest request = server.request(pages);
        request.limits.stallMs = 600000;
        Result<TransferSummary> result = publishSite(request, observer);
        signalServer(server.processId(), SIGCONT);
        QCOMPARE(result.error(), u8(msg::kCancelled));
        verifyNextRunSendsTheRest(server, pages);
    }

    std::unique_ptr<SiteFixture> site_;

private Q_SLOTS:
    void cleanup() { site_.reset(); }

    void scenario_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<int>("server");
        // CTest runs the rows that wait out stalls beside the others; by hand, all run.
        const QByteArray part = qgetenv("POKOPE_SCENARIOS");
        for (qsizetype s = 0; s < scenarios().size(); ++s) {
            if (!part.isEmpty() && (part == "stalls") != scenarios()[s].waitsOutStalls)
                continue;
            for (const Server server : scenarios()[s].servers)
                QTest::addRow("%s: %s", scenarios()[s].name, kServers[server].name)
                    << int(s) << int(server);
        }
    }

    void scenario()
    {
        QFETCH(int, scenario);
        QFETCH(int, server);
        const AnyServer::Setup setup = kServers[server].setup;
        if (!AnyServer::available(setup.kind))
            QSKIP("the server is not installed, or vsftpd and the tests do not run as root");
        site_ = std::make_unique<SiteFixture>();
        QVERIFY(site_->isValid());
        AnyServer running(setup, *site_);
        QVERIFY2(running.start(), qPrintable(running.log()));
        (this->*scenarios()[scenario].run)(running);
    }
};

QTEST_GUILESS_MAIN(TestTransferScenarios)
#include "test_transfer_scenarios.moc"
