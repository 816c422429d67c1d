// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_messages.h"
#include "host_key.h"
#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"
#include "utf8_text.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace pkp;
using namespace pkp::test;

namespace {

} // namespace

// Publishes over SFTP to a local SSH server and checks above all how the server's host key is
// treated when it is known, unknown, changed or cannot be stored. Each test starts with a new
// site, a new server and a known_hosts file that already trusts this server, so tests about trust
// first remove, replace or move that file. The observer stands in for the user: trustAnswer is the
// reply it gives, and askedFingerprints holds the questions it got. Results are read from the
// server's folder on disk.
class TestPublishSftp : public QObject {
    Q_OBJECT

private:
    // Takes the path in knownHosts_ at the time of the call, so a test can change it before it
    // publishes. The folder is an absolute path on the server's disk.
    TransferTarget target(const SshServer& server) const
    {
        return server.target(site_->serverRoot() + QStringLiteral("/www/site"), knownHosts_);
    }

    QString remote(const QString& name = {}) const
    {
        return site_->serverRoot() + QStringLiteral("/www/site/") + name;
    }

    // Builds a new request each time, so a second call sees pages changed in between.
    Result<TransferSummary> publish(const QStringList& pages, RecordingObserver& observer)
    {
        return publishSite(site_->request(target(*server_), pages), observer);
    }

    std::unique_ptr<SiteFixture> site_;
    std::unique_ptr<SshServer> server_;
    QString knownHosts_;

private Q_SLOTS:
    // The order matters: the site's folders must exist before they are opened to the server's
    // account, and the server must run before its key is put into known_hosts.
    void init()
    {
        site_ = std::make_unique<SiteFixture>();
        server_ = std::make_unique<SshServer>();
        QVERIFY(site_->isValid());
        knownHosts_ = site_->folder() + QStringLiteral("../known_hosts");
        // The server's account is an ordinary one: it reaches the server's disk and no more.
        QVERIFY(openToAll(site_->folder() + QStringLiteral("..")));
        // The server's account has to create www/site below this root, so the root must be
        // writable for it.
        QVERIFY(::chmod(QFile::encodeName(site_->serverRoot()).constData(), 0777) == 0);
        QVERIFY2(server_->start(), qPrintable(server_->log()));
        QVERIFY(server_->trustIn(knownHosts_));
    }

    void cleanup()
    {
        // The server goes first, as it still serves folders that the fixture owns.
        server_.reset();
        site_.reset();
    }

    // The host is trusted but the login key is not one the server accepts, so the error must be
    // about the login, and no file may arrive.
    void keyTheServerDoesNotKnowIsRefused()
    {
        const QStringList pages = site_->writePages(1);
        TransferTarget t = target(*server_);
        t.keyFile = server_->otherKey();
        RecordingObserver observer;
        Result<TransferSummary> result = publishSite(site_->request(t, pages), observer);
        QCOMPARE(result.error(), u8(msg::kLoginRefused));
        QCOMPARE(filesBelow(site_->serverRoot()), QStringList());
    }

    // Three runs: a user who declines ends the transfer before a file is sent, one who accepts
    // lets it through, and the next run is not asked because the accepted key was stored.
    void unknownHostKeyShowsItsFingerprintAndAsks()
    {
        QFile::remove(knownHosts_);
        const QStringList pages = site_->writePages(1);
        RecordingObserver declined;
        Result<TransferSummary> refused = publish(pages, declined);
        QCOMPARE(refused.error(), u8(msg::kHostKeyUnknown));
        QCOMPARE(declined.askedFingerprints, QStringList{server_->fingerprint()});
        QCOMPARE(filesBelow(site_->serverRoot()), QStringList());

        RecordingObserver accepted;
        accepted.trustAnswer = true;
        QVERIFY(publish(pages, accepted).ok());
        // One page and index.htm.
        QCOMPARE(accepted.sent.size(), 2);
        RecordingObserver later;
        QVERIFY(publish(pages, later).ok());
        QVERIFY(later.askedFingerprints.isEmpty());
    }

    // Each server is trusted under its own port, as OpenSSH names it, after what was there.
    void trustedKeysOfTwoPortsAreKeptApart()
    {
        // The last line has no line break. The first key added must therefore begin with one, or
        // it would run into the user's own entry; the comparison below expects exactly that.
        const QByteArray mine = "# mine\nexample.org ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIOwn";
        QFile file(knownHosts_);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(mine);
        file.close();
        SshServer second;
        QVERIFY2(second.start(), qPrintable(second.log()));
        // On the same port both servers would have the same name in known_hosts, and the second
        // would look like a changed key.
        QVERIFY(second.port() != server_->port());
        const QStringList pages = site_->writePages(1);
        // Each server must ask once with its own fingerprint: the entry stored for the first port
        // must not answer for the second.
        for (const SshServer* server : {server_.get(), &second}) {
            RecordingObserver observer;
            observer.trustAnswer = true;
            Result<TransferSummary> result =
                publishSite(site_->request(target(*server), pages), observer);
            QVERIFY2(result.ok(), qPrintable(result.error()));
            QCOMPARE(observer.askedFingerprints, QStringList{server->fingerprint()});
        }
        QCOMPARE(fileBytes(knownHosts_),
                 mine + '\n' + server_->knownHostsLine() + second.knownHostsLine());
        for (const SshServer* server : {server_.get(), &second}) {
            // A changed page gives this run something to send to a server that already has the
            // site.
            site_->write(pages[0], "changed");
            RecordingObserver later;
            QVERIFY(publishSite(site_->request(target(*server), pages), later).ok());
            QVERIFY(later.askedFingerprints.isEmpty());
        }
    }

    void trustedKeyStartsAPrivateFileInAPrivateFolder()
    {
        // The "ssh" folder does not exist yet, so storing the key has to create it as well as the
        // file.
        knownHosts_ = site_->folder() + QStringLiteral("../ssh/known_hosts");
        const QStringList pages = site_->writePages(1);
        RecordingObserver observer;
        observer.trustAnswer = true;
        QVERIFY(publish(pages, observer).ok());
        QCOMPARE(fileBytes(knownHosts_), server_->knownHostsLine());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(knownHosts_).constData(), &info), 0);
        // The mask drops the file type bits of st_mode and leaves the permissions: read and write
        // for the owner, nothing for others. The folder also needs the execute bit, hence 0700
        // below.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QCOMPARE(::stat(QFile::encodeName(site_->folder() + QStringLiteral("../ssh")).constData(),
                        &info),
                 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
    }

    // The user said yes: a file that cannot take the key costs the question next time, and
    // the transfer says so instead of passing over it.
    void trustedKeyThatCannotBeKeptStillConnects()
    {
        QFile::remove(knownHosts_);
        // A folder stands where the file should be. Opening it for writing fails even for root,
        // whom permission bits would not stop.
        QVERIFY(QDir().mkpath(knownHosts_));
        const QStringList pages = site_->writePages(1);
        RecordingObserver observer;
        observer.trustAnswer = true;
        Result<TransferSummary> result = publish(pages, observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(filesBelow(knownHosts_), QStringList());
        QCOMPARE(result->warning, u8(msg::kKnownHostsNotWritten).arg(knownHosts_));
        site_->write(pages[0], "changed");
        RecordingObserver later;
        later.trustAnswer = true;
        QVERIFY(publish(pages, later).ok());
        // The key was not kept, so the same question comes again.
        QCOMPARE(later.askedFingerprints, QStringList{server_->fingerprint()});
    }

    void changedHostKeyRefusesWithoutAsking()
    {
        // The rest of the test needs an entry for this host whose key differs from the one the
        // server shows.
        QVERIFY(server_->trustIn(knownHosts_, true));
        const QStringList pages = site_->writePages(1);
        RecordingObserver observer;
        // This observer would agree if asked, so the refusal cannot come from its answer, and the
        // empty list of questions shows that it was never put to the user.
        observer.trustAnswer = true;
        Result<TransferSummary> result = publish(pages, observer);
        QCOMPARE(result.error(), u8(msg::kHostKeyChanged));
        QVERIFY(observer.askedFingerprints.isEmpty());
        QCOMPARE(filesBelow(site_->serverRoot()), QStringList());
    }

    void folderWithoutWritePermissionIsReported()
    {
        QVERIFY(QDir().mkpath(remote()));
        // Read and execute for all: the server's account can enter and list the folder but create
        // nothing in it.
        QVERIFY(::chmod(QFile::encodeName(remote()).constData(), 0555) == 0);
        const QStringList pages = site_->writePages(2);
        RecordingObserver observer;
        Result<TransferSummary> result = publish(pages, observer);
        QCOMPARE(result.error().section(u' ', 0, 0), u8(msg::kPermissionDenied));
        QCOMPARE(filesBelow(remote()), QStringList());
        QVERIFY(::chmod(QFile::encodeName(remote()).constData(), 0777) == 0);
        RecordingObserver next;
        // Two pages and index.htm all go now, so the failed run recorded none of them as sent.
        QCOMPARE(publish(pages, next)->filesSent, 3);
    }

    void hostNobodyListensOnCannotBeReached()
    {
        const QStringList pages = site_->writePages(1);
        const LoopbackPort closed;
        TransferTarget t = target(*server_);
        // Just the port is exchanged for one where nobody listens; the rest of the target stays
        // valid.
        t.port = closed.port();
        RecordingObserver observer;
        Result<TransferSummary> result = publishSite(site_->request(t, pages), observer);
        QCOMPARE(result.error(), u8(msg::kCannotReachHost));
    }
};

QTEST_GUILESS_MAIN(TestPublishSftp)
#include "test_publish_sftp.moc"
