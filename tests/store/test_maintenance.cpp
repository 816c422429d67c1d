// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_image.h"
#include "maintenance.h"
#include "maintenance_fixture.h"
#include "project_database.h"
#include "project_fixture.h"
#include "sqlite_db.h"
#include "store_maintenance_messages.h"
#include "store_messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <set>

using fixture::FileImage;
using fixture::manyPages;
using fixture::rootPage;
using fixture::snapshot;
using pkp::PageRow;

namespace {

// A failing QCOMPARE returns from this helper only: the test is marked as failed, but its caller
// goes on with the next line.
void compareMain(const pkp::MainRecord& a, const pkp::MainRecord& b)
{
    QCOMPARE(a.mainTitle, b.mainTitle);
    QCOMPARE(a.backName, b.backName);
    QCOMPARE(a.backUrl, b.backUrl);
    QCOMPARE(a.fileName, b.fileName);
    QCOMPARE(a.filePath, b.filePath);
    QCOMPARE(a.htmlCounter, b.htmlCounter);
    QCOMPARE(a.color, b.color);
    QCOMPARE(a.editLinkPosition, b.editLinkPosition);
    QVERIFY(a.aplVersion == b.aplVersion);
}

// The rows are keyed by rowid because FileImage::rowids() names the rows of a damaged page that
// way. A file that cannot be opened gives an empty map, the same as an empty table.
QMap<qint64, PageRow> pagesByRowid(const QString& path)
{
    pkp::Database db;
    QMap<qint64, PageRow> rows;
    if (!db.openExclusive(path))
        return rows;
    pkp::Statement query(db, "SELECT rowid, SubTitle, FileName, Color FROM t_Body");
    while (query.step())
        rows.insert(query.int64(0), {query.text(1), query.text(2), query.integer(3, 0)});
    return rows;
}

// Runs as a second process: holds the file exclusively until its input closes.
int holdLocked(const QString& path)
{
    pkp::Database db;
    if (!db.openExclusive(path)) {
        std::puts("failed");
        return 1;
    }
    std::puts("locked");
    // Output to a pipe is buffered, so without the flush the parent would wait for a line that is
    // still held in this process.
    std::fflush(stdout);
    // The loop blocks until the parent closes its end of the pipe. The database object lives until
    // the function returns, so the file stays held for the whole wait.
    while (std::getchar() != EOF) {
    }
    return 0;
}

} // namespace

// Each test works in a temporary folder of its own, so the tests share no files and can run in any
// order. Where a test compares the folder listing, it checks that no working copy or journal was
// left beside the project.
class TestMaintenance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void compactOntoItself();
    void compactIntoNewName();
    void compactOntoExistingFileRefused();
    void fileHeldByAnotherProcess();
    void notADatabase_data();
    void notADatabase();
    void repairIntactFileLeavesItAlone();
    void repairDamagedPages_data();
    void repairDamagedPages();
    void repairUnreadableSettingsFails();
};

void TestMaintenance::compactOntoItself()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::makeProject(path, manyPages(120)));
    // SQLite normally keeps the pages freed by a delete inside the file, which gives the
    // compaction something to drop. The size is measured after this delete, so the later
    // comparison sees the effect of the compaction alone.
    QVERIFY(fixture::execSql(path, QStringLiteral("DELETE FROM t_Body WHERE SortingKey > 10")));
    const auto before = snapshot(path);
    QVERIFY(before);
    const qint64 sizeBefore = QFileInfo(path).size();

    const auto result = pkp::compactInPlace(path);
    QVERIFY2(result, qPrintable(result.error()));

    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("site.qph")});
    QVERIFY(QFileInfo(path).size() < sizeBefore);
    QVERIFY(fixture::passesIntegrityCheck(path));
    const auto after = snapshot(path);
    QVERIFY(after);
    compareMain(after->main, before->main);
    QCOMPARE(after->pages, before->pages);
}

void TestMaintenance::compactIntoNewName()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("site.qph"));
    const QString destination = dir.filePath(QStringLiteral("small.qph"));
    QVERIFY(fixture::makeProject(source, manyPages(60)));
    QVERIFY(fixture::execSql(source, QStringLiteral("DELETE FROM t_Body WHERE SortingKey > 5")));
    // The bytes are read before the snapshot is taken, so the later comparison covers the
    // snapshot's own reading of the source as well as the compaction.
    const QByteArray sourceBytes = fixture::readBytes(source);
    const auto before = snapshot(source);
    QVERIFY(before);

    const auto result = pkp::compactDatabase(source, destination);
    QVERIFY2(result, qPrintable(result.error()));

    QCOMPARE(fixture::readBytes(source), sourceBytes);
    QVERIFY(QFileInfo(destination).size() < sourceBytes.size());
    const auto after = snapshot(destination);
    QVERIFY(after);
    compareMain(after->main, before->main);
    QCOMPARE(after->pages, before->pages);
    QCOMPARE(fixture::folderEntries(dir.path()),
             QStringList({QStringLiteral("site.qph"), QStringLiteral("small.qph")}));
}

void TestMaintenance::compactOntoExistingFileRefused()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("site.qph"));
    const QString other = dir.filePath(QStringLiteral("other.qph"));
    QVERIFY(fixture::makeProject(source, manyPages(3)));
    QVERIFY(fixture::makeProject(other));
    const QByteArray sourceBytes = fixture::readBytes(source);
    const QByteArray otherBytes = fixture::readBytes(other);

    const auto result = pkp::compactDatabase(source, other);

    // The whole message is compared: the fixed text followed by the path of the destination, not
    // of the source, in brackets.
    QCOMPARE(result.error(), QString::fromUtf8(pkp::msg::kFileExists) + QStringLiteral(" (") +
                                 other + QLatin1Char(')'));
    QCOMPARE(fixture::readBytes(source), sourceBytes);
    QCOMPARE(fixture::readBytes(other), otherBytes);
}

void TestMaintenance::fileHeldByAnotherProcess()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::makeProject(path, manyPages(3)));
    QProcess holder;
    // The test program starts itself a second time; main() sees "--hold" and runs holdLocked()
    // instead of the tests. That puts the lock in a different process from the calls below.
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), path});
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(60000));
    // The calls below may start only once this line has come: a started process need not hold the
    // file yet.
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    const QString busy = QString::fromUtf8(pkp::msg::kFileBusy);
    // All three results are collected while the file is held and checked only after the holder has
    // ended. A failing QVERIFY leaves the function at once and would otherwise skip the orderly
    // release.
    const auto toNew = pkp::compactDatabase(path, dir.filePath(QStringLiteral("new.qph")));
    const auto inPlace = pkp::compactInPlace(path);
    const auto repaired = pkp::repairDatabase(path, fixture::templatePath());

    // Closing the channel gives the holder its end of input, on which holdLocked() returns and
    // lets go of the file.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(60000));
    QVERIFY(!toNew && toNew.error().startsWith(busy));
    QVERIFY(!inPlace && inPlace.error().startsWith(busy));
    QVERIFY(!repaired && repaired.error().startsWith(busy));
    // The listing also shows that the refused compaction left no new.qph behind.
    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("site.qph")});
}

void TestMaintenance::notADatabase_data()
{
    QTest::addColumn<QByteArray>("content");
    // Repeated 200 times, the 38 bytes make 7600, far more than SQLite's 100-byte file header. The
    // file is thus refused for what it contains, not for being too short.
    QTest::newRow("text") << QByteArray("This is a letter, not a project file.\n").repeated(200);
    // SQLite itself accepts a file of no bytes as an empty database, so this case is not covered
    // by its check of the header.
    QTest::newRow("empty") << QByteArray();
}

void TestMaintenance::notADatabase()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("letter.qph"));
    QVERIFY(fixture::writeBytes(path, content));
    const QString expected = QString::fromUtf8(pkp::msg::kNotADatabase);

    const auto compacted = pkp::compactDatabase(path, dir.filePath(QStringLiteral("new.qph")));
    const auto inPlace = pkp::compactInPlace(path);
    const auto repaired = pkp::repairDatabase(path, fixture::templatePath());

    QVERIFY(!compacted && compacted.error().startsWith(expected));
    QVERIFY(!inPlace && inPlace.error().startsWith(expected));
    QVERIFY2(!repaired && repaired.error().startsWith(expected), qPrintable(repaired.error()));
    QCOMPARE(fixture::readBytes(path), content);
    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("letter.qph")});
}

// A repair that finds nothing wrong must succeed without changing a byte; a rebuilt file with
// equal rows would not pass.
void TestMaintenance::repairIntactFileLeavesItAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::makeProject(path, manyPages(20)));
    const QByteArray bytes = fixture::readBytes(path);

    const auto result = pkp::repairDatabase(path, fixture::templatePath());

    QVERIFY2(result, qPrintable(result.error()));
    QCOMPARE(fixture::readBytes(path), bytes);
    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("site.qph")});
}

void TestMaintenance::repairDamagedPages_data()
{
    // True overwrites 64 bytes from the start of the page header; false leaves the 8-byte header
    // of the leaf whole and overwrites the 6 bytes after it, which are three cell offsets of 2
    // bytes each.
    QTest::addColumn<bool>("wholeHeader");
    QTest::newRow("page header destroyed") << true;
    QTest::newRow("cell pointers destroyed") << false;
}

void TestMaintenance::repairDamagedPages()
{
    QFETCH(bool, wholeHeader);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::makeProject(path, manyPages(80)));
    const auto before = snapshot(path);
    QVERIFY(before);
    const QMap<qint64, PageRow> original = pagesByRowid(path);

    FileImage image(fixture::readBytes(path));
    const QList<int> leaves = image.children(rootPage(path, "t_Body"));
    // With at least five leaves the middle one has neighbours on both sides: of five, index 2 is
    // hit, with two before it and two after. The repair therefore has to get past the damage to
    // reach the later rows.
    QVERIFY2(leaves.size() >= 5, "the fixture should spread t_Body over several pages");
    const int victim = leaves[leaves.size() / 2];
    // The rowids have to be read before the bytes are overwritten, since finding them needs the
    // page's intact header and cell offsets.
    const std::set<qint64> lost = image.rowids(victim);
    QVERIFY(!lost.empty());
    // The page's own header, or behind it the offsets of its first cells.
    const qsizetype start = image.headerStart(victim) + (wholeHeader ? 0 : 8);
    const int length = wholeHeader ? 64 : 6;
    // As many bytes go in as come out, so every other page keeps its offset in the file.
    image.bytes.replace(start, length, QByteArray(length, '\xff'));
    QVERIFY(fixture::writeBytes(path, image.bytes));
    // This makes sure the damage is one that SQLite notices; otherwise the repair could pass by
    // leaving the file alone.
    QVERIFY(!fixture::passesIntegrityCheck(path));

    const auto result = pkp::repairDatabase(path, fixture::templatePath());
    QVERIFY2(result, qPrintable(result.error()));

    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("site.qph")});
    QVERIFY(fixture::passesIntegrityCheck(path));
    const auto after = snapshot(path);
    QVERIFY(after);
    compareMain(after->main, before->main);
    // Every page outside the damaged one comes back, in its order.
    std::vector<PageRow> expected;
    // QMap iterates in ascending rowid. The comparison below relies on the fixture having stored
    // its pages in that same order.
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        if (!lost.count(it.key()))
            expected.push_back(it.value());
    }
    std::vector<PageRow> survivors;
    for (const PageRow& row : after->pages) {
        // Rows of the damaged page that were recovered all the same are left out here, so that
        // they do not disturb the comparison of the others.
        if (std::find(expected.begin(), expected.end(), row) != expected.end())
            survivors.push_back(row);
    }
    QCOMPARE(survivors, expected);
    // With only three offsets lost, other rows of the page may still be found, so the total can
    // lie anywhere from expected.size() to the original count. Without the header no row of that
    // page is expected back, and the total must match exactly.
    QVERIFY(qsizetype(after->pages.size()) <= original.size());
    if (wholeHeader)
        QCOMPARE(after->pages.size(), expected.size());
}

void TestMaintenance::repairUnreadableSettingsFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::makeProject(path, manyPages(5)));
    FileImage image(fixture::readBytes(path));
    const int mainPage = rootPage(path, "t_Main");
    // Page 1 holds SQLite's file header and schema table. A later root page means that the
    // overwriting below hits t_Main alone and the file can still be recognised as a database.
    QVERIFY(mainPage > 1);
    image.bytes.replace(image.headerStart(mainPage), 16, QByteArray(16, '\xff'));
    QVERIFY(fixture::writeBytes(path, image.bytes));

    const auto result = pkp::repairDatabase(path, fixture::templatePath());

    QVERIFY(!result);
    QVERIFY2(result.error().startsWith(QString::fromUtf8(pkp::msg::kNoMainRecord)),
             qPrintable(result.error()));
    // A repair that fails must leave the damaged file exactly as it was, so the comparison is with
    // the damaged bytes and not with the original project.
    QCOMPARE(fixture::readBytes(path), image.bytes);
    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("site.qph")});
}

int main(int argc, char** argv)
{
    // This is checked before Qt Test sees the arguments, since "--hold" is not an option it knows.
    // The need for this second role is why main() is written out here.
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0)
        return holdLocked(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestMaintenance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_maintenance.moc"
