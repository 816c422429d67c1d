// SPDX-License-Identifier: GPL-3.0-or-later
// The .htaccess that names the pages' character set and the robots.txt that keeps search
// engines out, decided against every state the server and the record can be in; and the
// dialog's per-server entries in the record.
#include "charset_messages.h"
#include "charset_notice.h"
#include "memory_folder.h"
#include "page_head.h"
#include "publisher.h"
#include "site_fixture.h"
#include "transfer_record.h"

#include <QCryptographicHash>
#include <QTest>

using namespace pkp;
using namespace pkp::test;

namespace {

// Runs whole transfers of a small site into an in-memory server and checks what became of
// .htaccess or robots.txt there, in the transfer record and in the warning. A table test sets up
// one server state per row, publishes once more and compares all three. Other tests make a single
// step fail, using an index found by a rehearsal on a copy of the site, or follow ownership over
// several transfers. The last one works on the record alone, without a server.
const QString kNotice = QStringLiteral(".htaccess");
const QByteArray kTheirs = "# the user's own\nErrorDocument 404 /missing.htm\n";
// An earlier version of the program's file: same record kind, other content.
const QByteArray kOlder = "AddDefaultCharset Shift_JIS\n";

TransferTarget memoryTarget(const QString& folder = QStringLiteral("site"))
{
    // Host and folder are the same on every default call, so the helpers that read or write the
    // record find the entry that publish() made.
    TransferTarget t;
    t.host = QStringLiteral("memory.example");
    t.folder = folder;
    return t;
}

const QString kRobots = QStringLiteral("robots.txt");

// A transfer with the option for `file` (the .htaccess or robots.txt) ticked or not.
Result<TransferSummary> publish(SiteFixture& site, MemoryFolder& server, bool tell,
                                const QString& file = kNotice)
{
    // At most one of the two options is ever on, which lets a test check that the other file stays
    // away. The record lives in the site's folder, so repeated calls with the same site build on
    // each other.
    PublishRequest request = site.request(memoryTarget(), {QStringLiteral("qph00000.htm")});
    request.tellCharset = file == kNotice && tell;
    request.keepOutRobots = file == kRobots && tell;
    RecordingObserver observer;
    return publishSiteTo(request, server, observer);
}

std::optional<SentFile> recordedNotice(const SiteFixture& site, const QString& name = kNotice)
{
    // An empty result means either that the record did not open or that it has no entry for the
    // name. The inner value() calls take for granted that looking up the target and its files
    // succeeds.
    TransferRecord record;
    if (!record.open(site.recordPath()))
        return std::nullopt;
    const QHash<QString, SentFile> sent =
        record.sentFiles(record.targetId(memoryTarget()).value()).value();
    const auto found = sent.constFind(name);
    return found == sent.constEnd() ? std::nullopt : std::optional<SentFile>(*found);
}

void recordOlderNotice(const SiteFixture& site)
{
    // Writes the entry an earlier transfer would have left, with the size and the hex SHA-256 of
    // kOlder. This entry is what sets the "older" state apart from "theirs", where a file of other
    // content is on the server without any record. A failing QVERIFY here returns from this helper
    // only, not from the test that called it.
    TransferRecord record;
    QVERIFY(record.open(site.recordPath()));
    const int target = record.targetId(memoryTarget()).value();
    const QByteArray hash = QCryptographicHash::hash(kOlder, QCryptographicHash::Sha256).toHex();
    QVERIFY(record.markSent(target, SiteFile{kNotice, SiteFile::Kind::Notice, kOlder.size(), hash})
                .ok());
}

// Where a step comes in a first ticked transfer of the site, the last of its name if asked.
int stepOf(const SiteFixture& site, const QString& step, bool last = false)
{
    // The rehearsal uses a copy, so the real site's record stays untouched and its next transfer
    // still counts as the first. Only these two files are copied, which fits sites made with
    // writePages(1); more pages would shift the step numbers.
    SiteFixture copy;
    for (const QString& name : {QStringLiteral("index.htm"), QStringLiteral("qph00000.htm")})
        copy.write(name, site.read(name));
    MemoryFolder dry;
    if (!publish(copy, dry, true))
        return -1;
    // The index is meant for failAt, so it holds only while the real transfer makes the same calls
    // up to that step. A step that is not found gives -1, as a failed rehearsal does; failAt then
    // matches no call, and the caller's check of the warning fails.
    return int(last ? dry.steps.lastIndexOf(step) : dry.steps.indexOf(step));
}

} // namespace

// Each test builds its own site and, where it transfers, its own server, so no state passes from
// one to the next. The site has two files, index.htm and qph00000.htm, which is where the expected
// count of 2 comes from.
class TestCharsetNotice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void serverStateDecides_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("tell");
        QTest::addColumn<QByteArray>("after"); // null: no such file on the server
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<bool>("advised");
        const QByteArray ours = charsetNoticeContent();
        // Default-constructed and therefore null, which the test reads as "no such file", unlike
        // an empty file.
        const QByteArray none;
        const QByteArray robots = robotsFileContent();
        QTest::newRow("robots: none, ticked: sent")
            << kRobots << "none" << true << robots << true << false;
        QTest::newRow("robots: none, unticked: nothing")
            << kRobots << "none" << false << none << false << false;
        QTest::newRow("robots: ours, unticked: removed")
            << kRobots << "ours" << false << none << false << false;
        QTest::newRow("robots: theirs, ticked: left, line named")
            << kRobots << "theirs" << true << kTheirs << false << true;
        // One byte less of '#' plus the newline gives exactly the original length, so a comparison
        // of sizes alone would take this file for the program's own.
        const QByteArray robotsSize = QByteArray(robots.size() - 1, '#') + '\n';
        QTest::newRow("robots: replaced by theirs of the same size, unticked: left")
            << kRobots << "same size" << false << robotsSize << false << false;
        QTest::newRow("robots: ours edited, unticked: left")
            << kRobots << "edited" << false << robots + "Options -Indexes\n"
            << false << false;
        QTest::newRow("none, ticked: sent") << kNotice << "none" << true << ours << true << false;
        QTest::newRow("none, unticked: nothing")
            << kNotice << "none" << false << none << false << false;
        // The content is already right, so this row checks that an unchanged file keeps both its
        // place and its record entry.
        QTest::newRow("ours, ticked: kept") << kNotice << "ours" << true << ours << true << false;
        QTest::newRow("ours, unticked: removed")
            << kNotice << "ours" << false << none << false << false;
        // The content differs from today's, but the record matches it, so it may be replaced; the
        // same difference without an entry is the "theirs" case below.
        QTest::newRow("older of ours, ticked: updated")
            << kNotice << "older" << true << ours << true << false;
        QTest::newRow("theirs, ticked: left, line named")
            << kNotice << "theirs" << true << kTheirs << false << true;
        QTest::newRow("theirs, unticked: left")
            << kNotice << "theirs" << false << kTheirs << false << false;
        // An edit ends the program's claim: the file stays as edited, the record entry goes, and
        // the warning names the line for the user to add.
        QTest::newRow("ours edited on the server, ticked: left")
            << kNotice << "edited" << true << ours + "Options -Indexes\n"
            << false << true;
        QTest::newRow("ours edited on the server, unticked: left")
            << kNotice << "edited" << false << ours + "Options -Indexes\n"
            << false << false;
        // The user's own file of just the size of the program's is still the user's.
        const QByteArray sameSize = QByteArray(ours.size() - 1, '#') + '\n';
        QTest::newRow("replaced by theirs of the same size, ticked: left")
            << kNotice << "same size" << true << sameSize << false << true;
        QTest::newRow("replaced by theirs of the same size, unticked: left")
            << kNotice << "same size" << false << sameSize << false << false;
        QTest::newRow("ours deleted on the server, ticked: sent again")
            << kNotice << "deleted" << true << ours << true << false;
        // Nothing is left to remove on the server, but the record entry must still go.
        QTest::newRow("ours deleted on the server, unticked: forgotten")
            << kNotice << "deleted" << false << none << false << false;
    }

    void serverStateDecides()
    {
        QFETCH(QString, file);
        QFETCH(QString, before);
        QFETCH(bool, tell);
        QFETCH(QByteArray, after);
        QFETCH(bool, recorded);
        QFETCH(bool, advised);
        // Hides the constant of the same name, so the checks below apply to whichever file the row
        // is about.
        const QString& kNotice = file;
        const QByteArray ours = file == kRobots ? robotsFileContent() : charsetNoticeContent();
        const char* line = file == kRobots ? kRobotsLine : msg::kCharsetLine;
        SiteFixture site;
        site.writePages(1);
        MemoryFolder server;
        // "theirs" and "older" are placed by hand, with no transfer before. Every other state
        // except "none" starts from a real ticked transfer, so the record holds what the program
        // itself wrote; "ours" then stays as it is.
        if (before == QLatin1String("theirs")) {
            server.files.insert(kNotice, kTheirs);
        } else if (before == QLatin1String("older")) {
            server.files.insert(kNotice, kOlder);
            recordOlderNotice(site);
        } else if (before != QLatin1String("none")) {
            QVERIFY(publish(site, server, true, file).ok());
            QCOMPARE(server.files.value(kNotice), ours);
            if (before == QLatin1String("edited"))
                server.files[kNotice] += "Options -Indexes\n";
            if (before == QLatin1String("same size"))
                server.files[kNotice] = QByteArray(ours.size() - 1, '#') + '\n';
            if (before == QLatin1String("deleted"))
                server.files.remove(kNotice);
        }
        // The transfer under test; everything before it only prepared the server and the record.
        Result<TransferSummary> result = publish(site, server, tell, file);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(server.files.value(kNotice), after);
        // QByteArray compares null and empty as equal, so the line above would accept an empty
        // file where none should be; this one tells them apart.
        QCOMPARE(server.files.contains(kNotice), !after.isNull());
        // The file goes up under this temporary name first, and none may stay behind whatever was
        // decided.
        QVERIFY(!server.files.contains(kNotice + QStringLiteral(".pkp-part")));
        QCOMPARE(recordedNotice(site, kNotice).has_value(), recorded);
        QCOMPARE(result->warning.contains(QLatin1String(line)), advised);
        // The other file is never sent along.
        QVERIFY(!server.files.contains(file == kRobots ? QStringLiteral(".htaccess") : kRobots));
        // Not one of the site's files: never counted among them.
        const bool siteSentBefore =
            before == QLatin1String("ours") || before == QLatin1String("edited") ||
            before == QLatin1String("same size") || before == QLatin1String("deleted");
        // After an earlier transfer the two site files are unchanged and none is sent again. For
        // "none", "theirs" and "older" this is the first transfer, so both go, and the notice is
        // not added to make 3.
        QCOMPARE(result->filesSent, siteSentBefore ? 0 : 2);
    }

    // Once the server's file has become the user's, re-ticking later never takes it back.
    void aFileLeftToTheUserStaysTheirs()
    {
        SiteFixture site;
        site.writePages(1);
        MemoryFolder server;
        QVERIFY(publish(site, server, true).ok());
        server.files[kNotice] = kTheirs;
        // The unticked transfer meets a file that no longer matches the record and drops the
        // entry. The ticked one after it then has no claim on the file and must leave it.
        QVERIFY(publish(site, server, false).ok());
        QVERIFY(publish(site, server, true).ok());
        QCOMPARE(server.files.value(kNotice), kTheirs);
    }

    void unknownServerStateWritesNothing()
    {
        SiteFixture site;
        site.writePages(1);
        MemoryFolder server;
        server.files.insert(kNotice, kTheirs);
        // The site's top folder is the empty name, so its step text is "list " with nothing after
        // the space. The last such listing is made to fail, leaving the state of .htaccess
        // unknown.
        server.failAt = stepOf(site, QStringLiteral("list "), true);
        server.failureText = QStringLiteral("許可がありません");
        Result<TransferSummary> result = publish(site, server, true);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(server.files.value(kNotice), kTheirs);
        // The whole transfer still succeeds; the server's own words reach the user only inside the
        // warning.
        QCOMPARE(result->warning,
                 QString::fromUtf8(msg::kNoticeNotSent).arg(QStringLiteral("許可がありません")));
        QCOMPARE(result->filesSent, 2);
    }

    void aRefusedNoticeDoesNotStopTheSite()
    {
        SiteFixture site;
        site.writePages(1);
        MemoryFolder server;
        // The failing send leaves half the bytes under the temporary name. The final name must not
        // appear, and no entry may claim that the file was sent.
        server.failAt = stepOf(site, QStringLiteral("send .htaccess.pkp-part"));
        server.failureText = QStringLiteral("転送先フォルダに書き込む権限がありません");
        Result<TransferSummary> result = publish(site, server, true);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->warning, QString::fromUtf8(msg::kNoticeNotSent).arg(server.failureText));
        QVERIFY(!server.files.contains(kNotice));
        QVERIFY(!recordedNotice(site));
        QCOMPARE(result->filesSent, 2);
    }

    void optionsAreKeptPerServerAndFolder()
    {
        SiteFixture site;
        TransferRecord record;
        QVERIFY(record.open(site.recordPath()));
        // A new record answers with the defaults: the option on and no public address.
        QCOMPARE(record.settings()->tellCharset, true);
        QCOMPARE(record.settings()->publicUrl, QString());
        TransferSettings first;
        first.target = memoryTarget();
        first.tellCharset = false;
        first.publicUrl = QStringLiteral("https://www.example.jp/~me/");
        QVERIFY(record.saveSettings(first).ok());
        TransferSettings second;
        // Only the folder differs from the first target, and the options keep their defaults, so a
        // mix-up between the two entries would show in the checks below.
        second.target = memoryTarget(QStringLiteral("other"));
        QVERIFY(record.saveSettings(second).ok());
        // Closing and opening again makes the checks read what was stored in the file.
        record.close();

        QVERIFY(record.open(site.recordPath()));
        // The last server's entries come back with its own options.
        QCOMPARE(record.settings()->target.folder, QStringLiteral("other"));
        QCOMPARE(record.settings()->tellCharset, true);
        QCOMPARE(record.settings()->publicUrl, QString());
        // The first server's stay with it.
        TransferSettings asked;
        // Only the target is filled in; readTargetOptions() has to supply the rest.
        asked.target = first.target;
        QVERIFY(record.readTargetOptions(asked));
        QCOMPARE(asked.tellCharset, false);
        QCOMPARE(asked.publicUrl, first.publicUrl);
        TransferSettings unknown;
        unknown.target = memoryTarget(QStringLiteral("never"));
        QVERIFY(!record.readTargetOptions(unknown));
        // Asking about an unknown target must not create an entry for it.
        QVERIFY(!record.knownTargetId(unknown.target));
    }
};

QTEST_GUILESS_MAIN(TestCharsetNotice)
#include "test_charset_notice.moc"
