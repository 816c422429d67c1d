// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_messages.h"
#include "memory_folder.h"
#include "publisher.h"
#include "site_fixture.h"
#include "transfer_record.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

using namespace pkp;
using namespace pkp::test;

namespace {

// Tests publishing a site through publishSiteTo, with a SiteFixture as the local side, a
// MemoryFolder as the server and a TransferRecord that remembers between runs what was sent. The
// server logs its operations as text steps, so a test can compare whole step lists, fail a chosen
// step or act in the middle of one. Several tests send version one, change one side and publish
// again to the same target. After a disturbed run they check the server's files, the record and
// what a further run still sends.
const QString kLost = QStringLiteral("サーバーとの接続が切れました");

// The publishing runs and recorded() have to name the same target, as the record's rows are looked
// up by the id belonging to it.
TransferTarget memoryTarget()
{
    TransferTarget t;
    t.host = QStringLiteral("memory.example");
    t.folder = QStringLiteral("site");
    return t;
}

// Lowercase hex of the SHA-256, the form in which verifyRecordClaimsNoMore compares it with a
// row's hash.
QByteArray hashOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Opens the record again from its path, so the tests see what was stored on disk. A record that
// cannot be opened, or a failed target lookup, gives an empty hash.
QHash<QString, SentFile> recorded(const SiteFixture& site)
{
    TransferRecord record;
    if (!record.open(site.recordPath()))
        return {};
    Result<int> target = record.targetId(memoryTarget());
    return target ? record.sentFiles(target.value()).value() : QHash<QString, SentFile>{};
}

// Steps of replacing one file, with the removal a non-replacing rename needs.
QStringList replaceSteps(const QString& name, bool replaces)
{
    // For a.htm without replacement: send a.htm.pkp-part, remove a.htm, rename a.htm.pkp-part
    // a.htm. The old file goes only once the new one has been sent under its temporary name.
    QStringList steps{QStringLiteral("send ") + name + QStringLiteral(".pkp-part")};
    if (!replaces)
        steps << QStringLiteral("remove ") + name;
    steps << QStringLiteral("rename %1.pkp-part %1").arg(name);
    return steps;
}

} // namespace

class TestTransferPlan : public QObject {
    Q_OBJECT

private:
    // Version one of a small site, sent whole: two pages showing a picture in a subfolder.
    QStringList sendFirstVersion(SiteFixture& site, MemoryFolder& server)
    {
        // The request is given only the two pages, yet the picture and the index travel with them,
        // so a full first run sends four files.
        const QStringList pages = site.writePages(2, "<img src=\"img/logo.gif\">");
        site.write(QStringLiteral("img/logo.gif"), "GIF89a-one");
        RecordingObserver observer;
        Result<TransferSummary> sent =
            publishSiteTo(site.request(memoryTarget(), pages), server, observer);
        // An empty list stands for a failed publish. writeSecondVersion reads pages[0] and
        // pages[1], so it needs a first run that succeeded.
        return sent ? pages : QStringList();
    }

    // Version two: the first page gone, the second changed, the index rewritten.
    QStringList writeSecondVersion(SiteFixture& site, const QStringList& pages)
    {
        QFile::remove(site.folder() + pages[0]);
        // The page and the index change while the logo stays as it was, so the update has two
        // files to send.
        site.write(pages[1], site.read(pages[1]) + "<p>two</p>");
        site.writeIndex({pages[1]});
        // Leaving pages[0] off the list is what makes its server copy due for removal. A page that
        // is still listed keeps its copy even when it cannot be sent, as
        // pageLinkedOutLaterKeepsItsServerCopy checks.
        return {pages[1]};
    }

    // What a record row claims is on the server, whole, or the file is gone from it.
    void verifyRecordClaimsNoMore(const SiteFixture& site, const MemoryFolder& server)
    {
        const QHash<QString, SentFile> rows = recorded(site);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            // A row without a server file is accepted: with a non-replacing rename a run can stop
            // after the remove and before the rename, and the next run's listing then shows the
            // gap.
            if (server.files.contains(it.key()))
                QCOMPARE(hashOf(server.files.value(it.key())), it->hash);
        }
    }

private Q_SLOTS:
    void stepsComeInTheirOrder_data()
    {
        QTest::addColumn<bool>("replaces");
        QTest::newRow("rename replaces (FTP)") << true;
        QTest::newRow("rename needs a free name (SFTP)") << false;
    }

    void stepsComeInTheirOrder()
    {
        QFETCH(bool, replaces);
        SiteFixture site;
        MemoryFolder server;
        server.replaces = replaces;
        const QStringList pages = sendFirstVersion(site, server);
        QVERIFY(!pages.isEmpty());
        QStringList first{QStringLiteral("list "), QStringLiteral("list img"),
                          QStringLiteral("mkdir "), QStringLiteral("mkdir img")};
        // The argument is true whatever the row says: no name is taken on a server that starts
        // empty, so even a non-replacing rename needs no removal first. The index goes last, after
        // the pages and the picture.
        for (const QString& name :
             {pages[0], pages[1], QStringLiteral("img/logo.gif"), QStringLiteral("index.htm")})
            first << replaceSteps(name, true);
        // The listings that note the server's times of what went.
        first << QStringLiteral("list ") << QStringLiteral("list img");
        QCOMPARE(server.steps, first);

        server.steps.clear();
        const QStringList now = writeSecondVersion(site, pages);
        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSiteTo(site.request(memoryTarget(), now), server, observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        // Only the top folder receives files this time, so it alone is made and listed again
        // afterwards. The dropped page is removed at the very end, after the new index is in
        // place.
        const QStringList second = QStringList{QStringLiteral("list "), QStringLiteral("list img"),
                                               QStringLiteral("mkdir ")}
                                   << replaceSteps(pages[1], replaces)
                                   << replaceSteps(QStringLiteral("index.htm"), replaces)
                                   << QStringLiteral("list ")
                                   << QStringLiteral("remove ") + pages[0];
        QCOMPARE(server.steps, second);
        QCOMPARE(result->filesSent, 2);
        QCOMPARE(result->filesRemoved, 1);
        QCOMPARE(server.files.value(pages[1]), site.read(pages[1]));
        QVERIFY(!recorded(site).contains(pages[0]));
    }

    // A page sent earlier whose file became a link out of the folder: its target is not sent,
    // and the copy the server holds stays, as the page is still listed.
    void pageLinkedOutLaterKeepsItsServerCopy()
    {
        SiteFixture site;
        MemoryFolder server;
        const QStringList pages = sendFirstVersion(site, server);
        QVERIFY(!pages.isEmpty());
        const QByteArray first = server.files.value(pages[0]);
        site.write(QStringLiteral("../outside/secret"), "the user's own");
        QVERIFY(QFile::remove(site.folder() + pages[0]));
        // The link takes the page's own name, so the publisher meets a listed page whose content
        // lies outside the site folder.
        QVERIFY(QFile::link(site.outside(QStringLiteral("secret")), site.folder() + pages[0]));
        server.steps.clear();

        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSiteTo(site.request(memoryTarget(), pages), server, observer);

        QVERIFY2(result.ok(), qPrintable(result.error()));
        // The page is reported as skipped and the run still succeeds. Following the link would
        // show up as a sent file, and treating the page as gone would show up as a removal.
        QCOMPARE(result->skipped, QStringList{pages[0]});
        QCOMPARE(result->filesSent, 0);
        QCOMPARE(result->filesRemoved, 0);
        QCOMPARE(server.files.value(pages[0]), first);
        QVERIFY(recorded(site).contains(pages[0]));
    }

    // A failure at each step in turn of an update: never a half file under a real name, never
    // a record row that claims more than the server holds. A refusal stops the run and the next
    // one finishes the site; a dropped connection is made again and the same run finishes it.
    void failureAtAnyStepLeavesNothingTheNextRunMisses_data()
    {
        QTest::addColumn<bool>("replaces");
        QTest::addColumn<bool>("drops");
        QTest::newRow("refused, rename replaces (FTP)") << true << false;
        QTest::newRow("refused, rename needs a free name (SFTP)") << false << false;
        QTest::newRow("dropped, rename replaces (FTP)") << true << true;
        QTest::newRow("dropped, rename needs a free name (SFTP)") << false << true;
    }

    void failureAtAnyStepLeavesNothingTheNextRunMisses()
    {
        QFETCH(bool, replaces);
        QFETCH(bool, drops);
        // An undisturbed update on a site and server of its own counts the steps, which gives the
        // range for failAt below.
        int steps = 0;
        {
            SiteFixture site;
            MemoryFolder clean;
            clean.replaces = replaces;
            const QStringList now = writeSecondVersion(site, sendFirstVersion(site, clean));
            clean.steps.clear();
            RecordingObserver observer;
            QVERIFY(publishSiteTo(site.request(memoryTarget(), now), clean, observer).ok());
            steps = int(clean.steps.size());
        }
        // By the list in stepsComeInTheirOrder an update takes 9 steps when the rename replaces
        // and 11 when it does not. The check keeps the loop from passing with little or nothing to
        // try.
        QVERIFY(steps > 5);
        for (int step = 0; step < steps; ++step) {
            SiteFixture site;
            MemoryFolder server;
            server.replaces = replaces;
            const QStringList now = writeSecondVersion(site, sendFirstVersion(site, server));
            // Contents after version one. Together with the local files of version two they are
            // the two states a real name may hold after the failure.
            const QMap<QString, QByteArray> before = server.files;
            // Emptied so that the entry at index step is the failed step of this update and not
            // one from the first run.
            server.steps.clear();
            server.failAt = step;
            server.drops = drops;
            RecordingObserver broken;
            Result<TransferSummary> result =
                publishSiteTo(site.request(memoryTarget(), now), server, broken);
            // Listing the folders after the files only notes times; its failure costs nothing.
            const bool noting =
                step > 1 && server.steps.value(step).startsWith(QLatin1String("list"));
            // Steps 0 and 1 are the opening listings, which a refused run cannot do without. With
            // a replacing rename the closing listing is step 7, and a refusal there still lets the
            // run succeed. In the dropped rows success is expected at any step.
            QCOMPARE(result.ok(), drops || noting);
            if (!result.ok())
                QCOMPARE(result.error(), kLost);
            for (auto it = server.files.cbegin(); it != server.files.cend(); ++it) {
                // Half a file is allowed under the temporary suffix, so these names are left out
                // of the check.
                if (it.key().endsWith(QLatin1String(".pkp-part")))
                    continue;
                const bool whole =
                    it.value() == before.value(it.key()) || it.value() == site.read(it.key());
                QVERIFY2(whole, qPrintable(server.steps.last()));
            }
            verifyRecordClaimsNoMore(site, server);

            // No step has the index -1, so the next run works undisturbed on whatever the broken
            // one left behind.
            server.failAt = -1;
            RecordingObserver next;
            QVERIFY2(publishSiteTo(site.request(memoryTarget(), now), server, next).ok(),
                     qPrintable(server.steps.last()));
            // In sorted order, as QMap::keys() returns the names. The dropped page is absent, so a
            // removal that the broken run missed must have been caught up.
            const QStringList site2{QStringLiteral("img/logo.gif"), QStringLiteral("index.htm"),
                                    now[0]};
            QStringList real;
            for (const QString& name : server.files.keys()) {
                if (!name.endsWith(QLatin1String(".pkp-part")))
                    real << name;
            }
            QCOMPARE(real, site2);
            for (const QString& name : site2)
                QCOMPARE(server.files.value(name), site.read(name));
            // Nothing left to send shows that the record now agrees with both the server and the
            // local site.
            RecordingObserver third;
            QCOMPARE(publishSiteTo(site.request(memoryTarget(), now), server, third)->filesSent, 0);
        }
    }

    // What an interrupted run left under the temporary suffix goes, in every folder of the site.
    void leftoversAreRemovedAfterTheFiles()
    {
        SiteFixture site;
        MemoryFolder server;
        const QStringList pages = sendFirstVersion(site, server);
        server.files.insert(QStringLiteral("gone.htm.pkp-part"), "half");
        server.files.insert(QStringLiteral("img/old.gif.pkp-part"), "half");
        server.files.insert(QStringLiteral("notes.txt"), "not ours");
        server.steps.clear();
        RecordingObserver observer;
        QVERIFY(publishSiteTo(site.request(memoryTarget(), pages), server, observer).ok());
        // mid(2) passes over the two opening listings. Nothing changed locally, so only the two
        // removals may follow, without a mkdir or an upload.
        QCOMPARE(server.steps.mid(2), QStringList({QStringLiteral("remove gone.htm.pkp-part"),
                                                   QStringLiteral("remove img/old.gif.pkp-part")}));
        QVERIFY(server.files.contains(QStringLiteral("notes.txt")));
    }

    // Written again on the server to the same size: its listing time differs from the one
    // noted after the upload, so it goes again; untouched files stay.
    void sameSizeChangeOnTheServerIsSentAgain()
    {
        SiteFixture site;
        MemoryFolder server;
        const QStringList pages = sendFirstVersion(site, server);
        QByteArray other = server.files.value(pages[1]);
        // One byte is replaced in place, third from the end, so the length stays equal and
        // comparing sizes alone would find no change.
        other[other.size() - 3] = 'X';
        server.overwrite(pages[1], other);
        RecordingObserver observer;
        QVERIFY(publishSiteTo(site.request(memoryTarget(), pages), server, observer).ok());
        QCOMPARE(observer.sent, QStringList{pages[1]});
        QCOMPARE(server.files.value(pages[1]), site.read(pages[1]));
        // The resend has to note the server's new time as well, or the page would go up again on
        // each later run.
        RecordingObserver again;
        QCOMPARE(publishSiteTo(site.request(memoryTarget(), pages), server, again)->filesSent, 0);
    }

    void pictureWithAJapaneseNameGoesWhereTheServerTakesIt_data()
    {
        QTest::addColumn<bool>("utf8Names");
        QTest::newRow("server takes UTF-8 names") << true;
        QTest::newRow("server without UTF-8 names") << false;
    }

    // Where the server does not take UTF-8 names, the picture is named and the rest goes.
    void pictureWithAJapaneseNameGoesWhereTheServerTakesIt()
    {
        QFETCH(bool, utf8Names);
        SiteFixture site;
        MemoryFolder server;
        server.utf8Names = utf8Names;
        const QStringList pages = site.writePages(2, "<img src=\"\x8e\xca\x90\x5e.gif\">");
        site.write(QStringLiteral("写真.gif"), "GIF89a");
        RecordingObserver observer;
        Result<TransferSummary> result =
            publishSiteTo(site.request(memoryTarget(), pages), server, observer);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QStringList held{QStringLiteral("index.htm"), pages[0], pages[1]};
        if (utf8Names) {
            QCOMPARE(result->unsendable, QStringList());
            held << QStringLiteral("写真.gif");
        } else {
            QCOMPARE(result->unsendable, QStringList{QStringLiteral("写真.gif")});
        }
        QCOMPARE(result->filesSent, held.size());
        held.sort();
        QCOMPARE(server.files.keys(), held);
        QCOMPARE(observer.sent.last(), QStringLiteral("index.htm"));
    }

    void cancelStopsBeforeTheNextFileAndKeepsWhatWasConfirmed_data()
    {
        QTest::addColumn<QString>("cancelDuring");
        QTest::addColumn<int>("filesRecorded");
        // Four files go in all, the three pages and then the index. A cancel during the second
        // page lets that page finish, which leaves 2 recorded. During the index nothing is left to
        // stop, so all 4 are recorded and the run succeeds.
        QTest::newRow("second page") << QStringLiteral("send qph00001.htm.pkp-part") << 2;
        QTest::newRow("the last file") << QStringLiteral("send index.htm.pkp-part") << 4;
        QTest::newRow("the last rename")
            << QStringLiteral("rename index.htm.pkp-part index.htm") << 4;
    }

    // The file under way is finished and recorded; nothing after it starts.
    void cancelStopsBeforeTheNextFileAndKeepsWhatWasConfirmed()
    {
        QFETCH(QString, cancelDuring);
        QFETCH(int, filesRecorded);
        SiteFixture site;
        MemoryFolder server;
        const QStringList pages = site.writePages(3);
        RecordingObserver observer;
        // Sets the flag from inside a server step, so the cancel arrives while a file is under
        // way. The hook stays installed for the later run but touches only this observer, not
        // next.
        server.beforeStep = [&](const QString& step) {
            if (step == cancelDuring)
                observer.cancel = true;
        };
        Result<TransferSummary> result =
            publishSiteTo(site.request(memoryTarget(), pages), server, observer);
        if (filesRecorded < 4) {
            QCOMPARE(result.error(), QString::fromUtf8(msg::kCancelled));
            // A rename as the last step shows that the file under way got its real name and that
            // nothing came after it, not even a closing listing.
            QVERIFY(server.steps.last().startsWith(QLatin1String("rename")));
        } else {
            QVERIFY(result.ok());
        }
        QCOMPARE(recorded(site).size(), filesRecorded);
        verifyRecordClaimsNoMore(site, server);
        RecordingObserver next;
        // The next run picks up just the rest: 4 - 2 = 2 files after the early cancel, none after
        // the late ones.
        QCOMPARE(publishSiteTo(site.request(memoryTarget(), pages), server, next)->filesSent,
                 4 - filesRecorded);
    }
};

QTEST_GUILESS_MAIN(TestTransferPlan)
#include "test_transfer_plan.moc"
