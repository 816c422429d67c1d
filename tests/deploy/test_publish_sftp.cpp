// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_messages.h"
#include "host_key.h"
#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

using namespace pkp;
using namespace pkp::test;

namespace {

QString message(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TestPublishSftp : public QObject {
    Q_OBJECT

private:
    TransferTarget target(const SshServer& server) const
    {
        TransferTarget t;
        t.method = TransferMethod::Sftp;
        t.host = QStringLiteral("127.0.0.1");
        t.port = server.port();
        t.user = SshServer::loginUser();
        t.keyFile = server.userKey();
        t.folder = site_->serverRoot() + QStringLiteral("/www/site");
        t.knownHostsFile = knownHosts_;
        return t;
    }

    QString remote(const QString& name = {}) const
    {
        return site_->serverRoot() + QStringLiteral("/www/site/") + name;
    }

    void trust(const SshServer& server, bool otherKey = false)
    {
        QFile file(knownHosts_);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(server.knownHostsLine(otherKey));
    }

    Result<TransferSummary> publish(const QStringList& pages, RecordingObserver& observer)
    {
        return publishSite(site_->request(target(*server_), pages), observer);
    }

    // Each file on the server is the folder's file, byte for byte.
    void verifyServerHolds(QStringList names)
    {
        names.sort();
        QCOMPARE(filesBelow(remote()), names);
        for (const QString& name : names)
            QCOMPARE(fileBytes(remote(name)), site_->read(name));
    }

    std::unique_ptr<SiteFixture> site_;
    std::unique_ptr<SshServer> server_;
    QString knownHosts_;

private Q_SLOTS:
    void init()
    {
        site_ = std::make_unique<SiteFixture>();
        server_ = std::make_unique<SshServer>();
        QVERIFY(site_->isValid());
        knownHosts_ = site_->folder() + QStringLiteral("../known_hosts");
        // The server's account is an ordinary one: it reaches the server's disk and no more.
        QVERIFY(openToAll(site_->folder() + QStringLiteral("..")));
        QVERIFY(::chmod(QFile::encodeName(site_->serverRoot()).constData(), 0777) == 0);
        QVERIFY2(server_->start(), qPrintable(server_->log()));
        trust(*server_);
    }

    void cleanup()
    {
        server_.reset();
        site_.reset();
    }

    void firstTransferSendsTheSiteAndNothingElse()
    {
        QStringList pages = site_->writePages(3, "<img src=\"img/logo.gif\"><IMG SRC=top.png>");
        site_->write(QStringLiteral("img/logo.gif"), QByteArray("GIF89a\0\1\2", 9));
        site_->write(QStringLiteral("top.png"), "\x89PNG");
        site_->write(QStringLiteral("site.qph"), "project");
        site_->write(QStringLiteral("q_pkphtm.qpa"), "template");
        site_->write(QStringLiteral("unlisted.htm"), "not a page of the site");
        RecordingObserver observer;
        Result<TransferSummary> result = publish(pages, observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->filesSent, 6);
        QCOMPARE(observer.sent.last(), QStringLiteral("index.htm"));
        QCOMPARE(observer.plannedFiles, 6);
        QCOMPARE(observer.bytesDone, observer.plannedBytes);
        verifyServerHolds({QStringLiteral("img/logo.gif"), QStringLiteral("index.htm"),
                           QStringLiteral("qph00000.htm"), QStringLiteral("qph00001.htm"),
                           QStringLiteral("qph00002.htm"), QStringLiteral("top.png")});
        QCOMPARE(server_->logins(), 1);
    }

    // A folder prepared by someone else sends nothing of what its links point at.
    void linksOutOfTheFolderSendNothingOfTheirTargets()
    {
        const QByteArray secret = "-----BEGIN OPENSSH PRIVATE KEY----- the user's own";
        site_->write(QStringLiteral("../outside/id_ed25519"), secret);
        const QStringList pages = site_->writeLinksTo(site_->outside(QStringLiteral("id_ed25519")));
        RecordingObserver observer;
        Result<TransferSummary> result = publish(pages, observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->skipped,
                 QStringList({QStringLiteral("key.gif"), QStringLiteral("qph00001.htm"),
                              QStringLiteral("index.htm")}));
        QCOMPARE(filesBelow(remote()), QStringList{QStringLiteral("qph00000.htm")});
        QCOMPARE(filesHolding(site_->serverRoot(), secret), QStringList());
        QCOMPARE(fileBytes(site_->outside(QStringLiteral("id_ed25519"))), secret);
    }

    void largeImageShowsItsBytesWhileItGoes()
    {
        const QStringList pages = site_->writePages(1, "<img src=photo.jpg>");
        QByteArray photo(3 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < photo.size(); ++i)
            photo[i] = char(i * 7919 % 251);
        site_->write(QStringLiteral("photo.jpg"), photo);
        RecordingObserver observer;
        QVERIFY(publish(pages, observer).ok());
        const qint64 afterPage = site_->read(pages[0]).size();
        int between = 0;
        for (qint64 b : observer.byteSteps)
            between += b > afterPage && b < afterPage + photo.size() ? 1 : 0;
        QVERIFY(between > 0);
        QVERIFY(std::is_sorted(observer.byteSteps.cbegin(), observer.byteSteps.cend()));
        QCOMPARE(observer.byteSteps.last(), observer.plannedBytes);
        QCOMPARE(fileBytes(remote(QStringLiteral("photo.jpg"))), photo);
    }

    void secondTransferSendsNothing()
    {
        const QStringList pages = site_->writePages(4);
        RecordingObserver first;
        QVERIFY(publish(pages, first).ok());
        RecordingObserver second;
        Result<TransferSummary> result = publish(pages, second);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->filesSent, 0);
        QCOMPARE(result->filesRemoved, 0);
        QVERIFY(second.sent.isEmpty());
    }

    void changedPageSendsThatPageAndIndex()
    {
        const QStringList pages = site_->writePages(5);
        RecordingObserver first;
        QVERIFY(publish(pages, first).ok());
        site_->write(pages[2], "<html>new text</html>\r\n");
        site_->write(QStringLiteral("index.htm"), site_->read(QStringLiteral("index.htm")) + "x");
        RecordingObserver second;
        Result<TransferSummary> result = publish(pages, second);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(second.sent, QStringList({pages[2], QStringLiteral("index.htm")}));
        verifyServerHolds(QStringList(pages) << QStringLiteral("index.htm"));
    }

    void sameSizeChangeIsSentByItsHash()
    {
        const QStringList pages = site_->writePages(2);
        RecordingObserver first;
        QVERIFY(publish(pages, first).ok());
        QByteArray page = site_->read(pages[0]);
        page[page.size() - 3] = 'X';
        site_->write(pages[0], page);
        RecordingObserver second;
        QVERIFY(publish(pages, second).ok());
        QCOMPARE(second.sent, QStringList{pages[0]});
        QCOMPARE(fileBytes(remote(pages[0])), page);
    }

    void deletedPageIsRemovedAfterIndexAndNothingElseIsTouched()
    {
        QStringList pages = site_->writePages(3);
        RecordingObserver first;
        QVERIFY(publish(pages, first).ok());
        // Files the program never sent stay, whatever their names.
        QFile::copy(remote(pages[0]), remote(QStringLiteral("qph09999.htm")));
        QFile::copy(remote(pages[0]), remote(QStringLiteral("keep.txt")));
        const QString gone = pages.takeAt(1);
        QFile::remove(site_->folder() + gone);
        site_->writeIndex(pages);
        RecordingObserver second;
        Result<TransferSummary> result = publish(pages, second);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(second.sent, QStringList{QStringLiteral("index.htm")});
        QCOMPARE(result->filesRemoved, 1);
        QCOMPARE(filesBelow(remote()),
                 QStringList({QStringLiteral("index.htm"), QStringLiteral("keep.txt"), pages[0],
                              pages[1], QStringLiteral("qph09999.htm")}));
        RecordingObserver third;
        QCOMPARE(publish(pages, third)->filesRemoved, 0);
    }

    void fileDeletedOnTheServerIsSentAgain()
    {
        const QStringList pages = site_->writePages(3);
        RecordingObserver first;
        QVERIFY(publish(pages, first).ok());
        QVERIFY(QFile::remove(remote(pages[1])));
        QFile truncated(remote(pages[2]));
        QVERIFY(truncated.open(QIODevice::WriteOnly | QIODevice::Truncate));
        truncated.close();
        RecordingObserver second;
        QVERIFY(publish(pages, second).ok());
        QCOMPARE(second.sent, QStringList({pages[1], pages[2]}));
        verifyServerHolds(QStringList(pages) << QStringLiteral("index.htm"));
    }

    void lostConnectionLeavesWholeFilesAndTheNextRunFinishes()
    {
        const QStringList pages = site_->writePages(8);
        RecordingObserver first;
        QVERIFY(publish(pages, first).ok());
        for (const QString& page : pages)
            site_->write(page, site_->read(page) + QByteArray(3000, 'n'));
        site_->write(QStringLiteral("index.htm"), site_->read(QStringLiteral("index.htm")) + "n");
        RecordingObserver broken;
        broken.afterFile = [this](int done) {
            if (done == 3)
                server_->stop();
        };
        Result<TransferSummary> interrupted = publish(pages, broken);
        QVERIFY(!interrupted.ok());
        QCOMPARE(interrupted.error().section(u' ', 0, 0), message(msg::kConnectionLost));
        QCOMPARE(broken.filesDone, 3);
        // Every page on the server is either the old one or the new one, whole.
        for (const QString& page : pages) {
            const QByteArray there = fileBytes(remote(page));
            QVERIFY(there == site_->read(page) || there == site_->read(page).chopped(3000));
        }
        QVERIFY(fileBytes(remote(QStringLiteral("index.htm"))) !=
                site_->read(QStringLiteral("index.htm")));
        QVERIFY(server_->start());
        RecordingObserver next;
        Result<TransferSummary> finished = publish(pages, next);
        QVERIFY2(finished.ok(), qPrintable(finished.error()));
        QCOMPARE(next.sent.size(), 6);
        QCOMPARE(next.sent.last(), QStringLiteral("index.htm"));
        QVERIFY(filesBelow(remote()).filter(QStringLiteral(".pkp-part")).isEmpty());
        verifyServerHolds(QStringList(pages) << QStringLiteral("index.htm"));
    }

    void cancelStopsBeforeTheNextFile()
    {
        const QStringList pages = site_->writePages(5);
        RecordingObserver observer;
        observer.afterFile = [&observer](int done) {
            if (done == 2)
                observer.cancel = true;
        };
        Result<TransferSummary> result = publish(pages, observer);
        QCOMPARE(result.error(), message(msg::kCancelled));
        QCOMPARE(filesBelow(remote()), QStringList({pages[0], pages[1]}));
        RecordingObserver next;
        QVERIFY(publish(pages, next).ok());
        QCOMPARE(next.sent.size(), 4);
    }

    void keyTheServerDoesNotKnowIsRefused()
    {
        const QStringList pages = site_->writePages(1);
        TransferTarget t = target(*server_);
        t.keyFile = server_->otherKey();
        RecordingObserver observer;
        Result<TransferSummary> result = publishSite(site_->request(t, pages), observer);
        QCOMPARE(result.error(), message(msg::kLoginRefused));
        QCOMPARE(filesBelow(site_->serverRoot()), QStringList());
    }

    void unknownHostKeyShowsItsFingerprintAndAsks()
    {
        QFile::remove(knownHosts_);
        const QStringList pages = site_->writePages(1);
        RecordingObserver declined;
        Result<TransferSummary> refused = publish(pages, declined);
        QCOMPARE(refused.error(), message(msg::kHostKeyUnknown));
        QCOMPARE(declined.askedFingerprints, QStringList{server_->fingerprint()});
        QCOMPARE(filesBelow(site_->serverRoot()), QStringList());

        RecordingObserver accepted;
        accepted.trustAnswer = true;
        QVERIFY(publish(pages, accepted).ok());
        QCOMPARE(accepted.sent.size(), 2);
        RecordingObserver later;
        QVERIFY(publish(pages, later).ok());
        QVERIFY(later.askedFingerprints.isEmpty());
    }

    // Each server is trusted under its own port, as OpenSSH names it, after what was there.
    void trustedKeysOfTwoPortsAreKeptApart()
    {
        const QByteArray mine = "# mine\nexample.org ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIOwn";
        QFile file(knownHosts_);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(mine);
        file.close();
        SshServer second;
        QVERIFY2(second.start(), qPrintable(second.log()));
        QVERIFY(second.port() != server_->port());
        const QStringList pages = site_->writePages(1);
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
            site_->write(pages[0], "changed");
            RecordingObserver later;
            QVERIFY(publishSite(site_->request(target(*server), pages), later).ok());
            QVERIFY(later.askedFingerprints.isEmpty());
        }
    }

    void trustedKeyStartsAPrivateFileInAPrivateFolder()
    {
        knownHosts_ = site_->folder() + QStringLiteral("../ssh/known_hosts");
        const QStringList pages = site_->writePages(1);
        RecordingObserver observer;
        observer.trustAnswer = true;
        QVERIFY(publish(pages, observer).ok());
        QCOMPARE(fileBytes(knownHosts_), server_->knownHostsLine());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(knownHosts_).constData(), &info), 0);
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
        QVERIFY(QDir().mkpath(knownHosts_));
        const QStringList pages = site_->writePages(1);
        RecordingObserver observer;
        observer.trustAnswer = true;
        Result<TransferSummary> result = publish(pages, observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(filesBelow(knownHosts_), QStringList());
        QCOMPARE(result->warning, message(msg::kKnownHostsNotWritten).arg(knownHosts_));
        site_->write(pages[0], "changed");
        RecordingObserver later;
        later.trustAnswer = true;
        QVERIFY(publish(pages, later).ok());
        QCOMPARE(later.askedFingerprints, QStringList{server_->fingerprint()});
    }

    void changedHostKeyRefusesWithoutAsking()
    {
        trust(*server_, true);
        const QStringList pages = site_->writePages(1);
        RecordingObserver observer;
        observer.trustAnswer = true;
        Result<TransferSummary> result = publish(pages, observer);
        QCOMPARE(result.error(), message(msg::kHostKeyChanged));
        QVERIFY(observer.askedFingerprints.isEmpty());
        QCOMPARE(filesBelow(site_->serverRoot()), QStringList());
    }

    void folderWithoutWritePermissionIsReported()
    {
        QVERIFY(QDir().mkpath(remote()));
        QVERIFY(::chmod(QFile::encodeName(remote()).constData(), 0555) == 0);
        const QStringList pages = site_->writePages(2);
        RecordingObserver observer;
        Result<TransferSummary> result = publish(pages, observer);
        QCOMPARE(result.error().section(u' ', 0, 0), message(msg::kPermissionDenied));
        QCOMPARE(filesBelow(remote()), QStringList());
        QVERIFY(::chmod(QFile::encodeName(remote()).constData(), 0777) == 0);
        RecordingObserver next;
        QCOMPARE(publish(pages, next)->filesSent, 3);
    }

    void hostNobodyListensOnCannotBeReached()
    {
        const QStringList pages = site_->writePages(1);
        TransferTarget t = target(*server_);
        t.port = freePort();
        RecordingObserver observer;
        Result<TransferSummary> result = publishSite(site_->request(t, pages), observer);
        QCOMPARE(result.error(), message(msg::kCannotReachHost));
    }
};

QTEST_GUILESS_MAIN(TestPublishSftp)
#include "test_publish_sftp.moc"
