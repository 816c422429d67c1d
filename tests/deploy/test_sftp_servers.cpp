// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_messages.h"
#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <thread>

#include <sys/stat.h>

using namespace pkp;
using namespace pkp::test;

// Logins with every common kind of key, servers with only an RSA host key, replacing files
// while someone reads the site, and what the user is told when a server says no.
class TestSftpServers : public QObject {
    Q_OBJECT

private:
    // Points a run at /www/site below the server root, the same place remote() reads straight from
    // disk. So a test can send files through the server and then check them as plain local files.
    TransferTarget target(const SshServer& server, const QString& key) const
    {
        TransferTarget t =
            server.target(site_->serverRoot() + QStringLiteral("/www/site"), knownHosts());
        t.keyFile = key;
        return t;
    }

    // The file lies beside the site folder, not in it, so it is not among the files of the site.
    // The text is joined without a separator, so folder() has to end with a slash.
    QString knownHosts() const { return site_->folder() + QStringLiteral("../known_hosts"); }
    QString remote(const QString& name) const
    {
        return site_->serverRoot() + QStringLiteral("/www/site/") + name;
    }

    // Made anew by init() and dropped by cleanup(). The helpers above use it without a check, so
    // they work only between those two calls.
    std::unique_ptr<SiteFixture> site_;

private Q_SLOTS:
    void init()
    {
        site_ = std::make_unique<SiteFixture>();
        QVERIFY(site_->isValid());
        QVERIFY(openToAll(site_->folder() + QStringLiteral("..")));
        // Mode 0777 lets any account write here, so the server side need not run as the account
        // that runs the test. A chmod, unlike the mode given when a folder is made, is not cut
        // down by the umask.
        QVERIFY(::chmod(QFile::encodeName(site_->serverRoot()).constData(), 0777) == 0);
    }

    // Qt Test calls this after a failed check too, so one test's folders do not reach the next.
    void cleanup() { site_.reset(); }

    void everyCommonKeyLogsIn_data()
    {
        // The key is made with "passphrase" while the request offers "given"; the two differ just
        // in the rows that expect a refusal.
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("pem");
        QTest::addColumn<QString>("passphrase");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("accepted");
        const QString none;
        // Holds a blank and letters outside ASCII, so a passphrase that is cut or re-encoded on
        // its way to the key would fail the login.
        const QString phrase = QStringLiteral("秘密 の言葉");
        QTest::newRow("RSA") << "rsa" << false << none << none << true;
        QTest::newRow("RSA in PEM form") << "rsa" << true << none << none << true;
        QTest::newRow("ECDSA") << "ecdsa" << false << none << none << true;
        QTest::newRow("ed25519 with a passphrase")
            << "ed25519" << false << phrase << phrase << true;
        QTest::newRow("RSA with a passphrase") << "rsa" << false << phrase << phrase << true;
        QTest::newRow("wrong passphrase") << "ed25519" << false << phrase << "x" << false;
        QTest::newRow("passphrase not given") << "ecdsa" << false << phrase << none << false;
    }

    void everyCommonKeyLogsIn()
    {
        QFETCH(QString, type);
        QFETCH(bool, pem);
        QFETCH(QString, passphrase);
        QFETCH(QString, given);
        QFETCH(bool, accepted);
        SshServer server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        // Trusting the host beforehand keeps the question about an unknown server out of this
        // test, so a failure can be put down to the user key.
        QVERIFY(server.trustIn(knownHosts()));
        const QString key = server.addUserKey(type, passphrase, pem);
        QVERIFY(!key.isEmpty());
        const QStringList pages = site_->writePages(2);
        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSite(site_->request(target(server, key), pages, given), observer);
        if (accepted) {
            QVERIFY2(result.ok(), qPrintable(result.error() + server.log().right(1500)));
            QCOMPARE(fileBytes(remote(pages[1])), site_->read(pages[1]));
        } else {
            // The whole text is compared, so the user sees the plain refusal with no library
            // detail behind it. The login count shows that no session was opened.
            QCOMPARE(result.error(), QString::fromUtf8(msg::kLoginRefused));
            QCOMPARE(server.logins(), 0);
        }
    }

    // known_hosts holds the server's RSA line only, or nothing: the RSA key is used and shown.
    void hostWithOnlyAnRsaKeyIsReached()
    {
        SshServer server(QStringLiteral("rsa"));
        QVERIFY2(server.start(), qPrintable(server.log()));
        // Guards the setup: with another kind of host key the rest of the test would pass without
        // proving anything about RSA.
        QVERIFY(server.knownHostsLine().contains("ssh-rsa"));
        const QStringList pages = site_->writePages(1);
        RecordingObserver asked;
        // The server is not put into known_hosts here, so the first run has to ask, and this
        // answer lets it go on.
        asked.trustAnswer = true;
        Result<TransferSummary> first =
            publishSite(site_->request(target(server, server.userKey()), pages), asked);
        QVERIFY2(first.ok(), qPrintable(first.error()));
        QCOMPARE(asked.askedFingerprints, QStringList{server.fingerprint()});
        // The accepted key is stored as exactly one line, equal to the server's own; an extra or
        // doubled line would fail here.
        QCOMPARE(fileBytes(knownHosts()), server.knownHostsLine());
        site_->write(pages[0], "changed");
        RecordingObserver known;
        Result<TransferSummary> second =
            publishSite(site_->request(target(server, server.userKey()), pages), known);
        QVERIFY2(second.ok(), qPrintable(second.error()));
        // The second run finds the stored line and must not ask again.
        QVERIFY(known.askedFingerprints.isEmpty());
    }

    // Every page stays readable while its new version replaces it.
    void readerNeverFindsAPageMissing()
    {
        SshServer server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        QVERIFY(server.trustIn(knownHosts()));
        // Many pages make the update last long enough for the reader thread to overlap it.
        const QStringList pages = site_->writePages(150);
        RecordingObserver first;
        QVERIFY(publishSite(site_->request(target(server, server.userKey()), pages), first).ok());
        for (const QString& page : pages)
            site_->write(page, site_->read(page) + "<p>new</p>");
        std::atomic<bool> done{false};
        std::atomic<int> missing{0};
        std::atomic<int> reads{0};
        // The flag is looked at once per pass, so a pass that has begun goes through all the pages
        // before the thread ends.
        std::thread reader([&] {
            while (!done) {
                for (const QString& page : pages) {
                    // The static exists() asks the file system each time. An update that deleted a
                    // page before renaming its new version into place could be caught here as a
                    // gap.
                    missing += QFileInfo::exists(remote(page)) ? 0 : 1;
                    ++reads;
                }
            }
        });
        RecordingObserver update;
        Result<TransferSummary> result =
            publishSite(site_->request(target(server, server.userKey()), pages), update);
        done = true;
        // The thread is joined before the checks below, because a failed check returns from the
        // function, and destroying a thread that is still joinable ends the program.
        reader.join();
        QVERIFY2(result.ok(), qPrintable(result.error()));
        // The 150 changed pages are counted and index.htm is not, as its bytes stayed the same
        // since the first run.
        QCOMPARE(result->filesSent, 150);
        // More than 150 reads means the reader got past its first full pass; without this, a
        // reader that hardly ran would find nothing missing and prove nothing.
        QVERIFY(reads > 150);
        QCOMPARE(missing.load(), 0);
        QCOMPARE(fileBytes(remote(pages[149])), site_->read(pages[149]));
    }

    // The server restarts in the middle of a run: the run connects again and finishes.
    void restartedServerIsReconnectedAndTheRunFinishes()
    {
        SshServer server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        QVERIFY(server.trustIn(knownHosts()));
        const QStringList pages = site_->writePages(8);
        RecordingObserver observer;
        observer.afterFile = [&server](int done) {
            if (done == 3) {
                server.stop();
                // Inside the lambda a failed QVERIFY leaves the lambda alone: the failure is
                // recorded, but the run goes on.
                QVERIFY(server.start());
            }
        };
        Result<TransferSummary> result =
            publishSite(site_->request(target(server, server.userKey()), pages), observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        // Eight pages and index.htm make 9, so the file under way at the restart is neither lost
        // nor counted twice.
        QCOMPARE(result->filesSent, 9);
        // One login before the restart and one after it; a higher count would mean needless
        // reconnecting.
        QCOMPARE(server.logins(), 2);
        for (const QString& page : pages)
            QCOMPARE(fileBytes(remote(page)), site_->read(page));
    }

    // Temporary files an earlier run left are removed; files the program never made stay.
    void leftoversOfEarlierRunsAreRemoved()
    {
        SshServer server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        QVERIFY(server.trustIn(knownHosts()));
        // The image makes the first run create img on the server, which the loop below needs,
        // since opening a file does not create its folder.
        const QStringList pages = site_->writePages(1, "<img src=img/a.gif>");
        site_->write(QStringLiteral("img/a.gif"), "GIF89a");
        RecordingObserver first;
        QVERIFY(publishSite(site_->request(target(server, server.userKey()), pages), first).ok());
        // Two names carry the temporary suffix, one at the top and one in a subfolder; keep.txt
        // does not, and has to survive.
        for (const char* name : {"gone.htm.pkp-part", "img/old.gif.pkp-part", "keep.txt"}) {
            QFile file(remote(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1000, 'x'));
        }
        site_->write(pages[0], "changed <img src=img/a.gif>");
        RecordingObserver second;
        QVERIFY(publishSite(site_->request(target(server, server.userKey()), pages), second).ok());
        // The full list is compared, so both a leftover that stays and a foreign file that
        // vanishes would show.
        QCOMPARE(filesBelow(remote(QString())),
                 QStringList({QStringLiteral("img/a.gif"), QStringLiteral("index.htm"),
                              QStringLiteral("keep.txt"), pages[0]}));
    }

    // A port another server took while sshd was down is noticed, not mistaken for sshd.
    void restartOnATakenPortFails()
    {
        SshServer server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        server.stop();
        FtpServer other(site_->serverRoot(), FtpServer::Options{});
        QVERIFY(other.start(server.port()));
        // Qt Test fails the test if this warning does not come, so the reason for the failed start
        // is checked as well.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot bind port")));
        QVERIFY(!server.start());
        // The FTP server still holds the port, so start() had a live listener there and yet
        // reported failure.
        QCOMPARE(listeningPorts(other.processId()), QList<int>{server.port()});
    }

    void folderThatCannotBeMadeIsNamed()
    {
        SshServer server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        QVERIFY(server.trustIn(knownHosts()));
        const QString www = site_->serverRoot() + QStringLiteral("/www");
        QVERIFY(QDir().mkpath(www));
        // The parent must exist before it loses its write permission; then the site folder below
        // it cannot be made. Root would not be held back by this mode.
        QVERIFY(::chmod(QFile::encodeName(www).constData(), 0555) == 0);
        const QStringList pages = site_->writePages(1);
        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSite(site_->request(target(server, server.userKey()), pages), observer);
        QVERIFY(result.error().startsWith(QString::fromUtf8(msg::kCannotMakeFolder)));
        // The cause is a missing permission, so a text about a missing file would send the user
        // looking in the wrong place.
        QVERIFY(!result.error().contains(QLatin1String("No such file")));
    }
};

// Runs without a display. The moc file is included below because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestSftpServers)
#include "test_sftp_servers.moc"
