// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion, compaction and repair keep the page history, the bin, the settings and the
// events.
#include "convert.h"
#include "file_image.h"
#include "maintenance.h"
#include "project_fixture.h"
#include "sqlite_db.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Forty versions of about 1,500 bytes each, so the history spreads over many pages, and two
// pages in the bin, one of them without a file.
const char* kHistoryRows =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
    "INSERT INTO t_PageVersion (FileName, BinId, SavedAt, SubTitle, Color, Content) "
    "SELECT printf('qph%05d.htm', i % 3), CASE WHEN i % 3 = 2 THEN 1 END, "
    "'2026-12-01T10:00:00', '版 ' || i, i % 7 + 1, "
    "i || char(10) || replace(hex(zeroblob(250)), '00', 'あ') FROM n; "
    "INSERT INTO t_Bin (BinId, DeletedAt, SortingKey, SubTitle, FileName, Color, FileBytes) "
    "VALUES (1, '2026-12-02T09:00:00', 2, '消した', 'qph00002.htm', 3, x'3c68746d6c3e0d0a'), "
    "(2, '2026-12-03T09:00:00', 1, 'ファイルなし', 'qph00005.htm', 1, NULL); "
    "INSERT INTO t_Setting (Name, Value) VALUES ('PhoneLayout', '1'), ('Charset', '0'), "
    "('名前', '値'); "
    "INSERT INTO t_Event (Day, FileName, Title, Kind) VALUES "
    "('2026-12-01', 'qph00000.htm', 'P', 1), ('2026-12-02', 'qph00002.htm', '消した', 3)";

// Builds a project and then runs kHistoryRows on it, so the project tables must exist before the
// rows go in. The stamp is a float widened to double, which keeps the float's rounding:
// double(1.24f) is not equal to the double 1.24. A failed makeProject skips the SQL and returns
// false.
bool makeProjectWithHistory(const QString& path, double stamp = double(1.24f))
{
    fixture::ProjectSetup setup;
    setup.aplVersion = stamp;
    // One above the highest file number in the rows, qph00005.htm in the bin.
    setup.htmlCounter = 6;
    // P and Q own qph00000.htm and qph00001.htm. The versions with i % 3 = 2 belong to
    // qph00002.htm, which is in the bin and not in this list, so the history covers live pages and
    // a deleted one.
    setup.pages = {{"P", "qph00000.htm", 1}, {"Q", "qph00001.htm", 2}};
    return fixture::makeProject(path, setup) &&
           fixture::execSql(path, QString::fromUtf8(kHistoryRows));
}

// Every row of the table with its rowid, each value with its type, blobs as hex.
QStringList rowsOf(const QString& path, const char* table)
{
    // A file that cannot be opened gives a one-item list. That differs from the empty list, so a
    // test that expects an empty table fails instead of passing on an unreadable file.
    pkp::Database db;
    if (!db.openExclusive(path))
        return {QStringLiteral("cannot open")};
    // The rowid comes first and is part of the comparison, so a copy that holds the same values
    // under new rowids counts as different. SQL promises no row order without ORDER BY, and the
    // lists are compared position by position.
    const QByteArray sql = QByteArray("SELECT rowid, * FROM ") + table + " ORDER BY rowid";
    pkp::Statement query(db, sql.constData());
    QStringList rows;
    while (query.step()) {
        QStringList values;
        // Eight columns take in the rowid and the seven t_Bin columns that the insert names.
        for (int column = 0; column < 8; ++column) {
            // SQLite hands out a number read as a blob in its text form, so rowid 12 becomes the
            // bytes "12" and then the hex "3132". The word NULL cannot be mistaken for hex, and an
            // empty text stays an empty field, so null and empty remain distinct.
            const QByteArray blob = query.blob(column);
            values << (query.isNull(column) ? QStringLiteral("NULL")
                                            : QString::fromLatin1(blob.toHex()));
        }
        // The bar is no hex digit, so the fields can be split again; repairKeepsWhatReads relies
        // on that to get the rowid back from the first field.
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// The tests share one pattern: build a file, snapshot its tables with rowsOf, run one maintenance
// operation, then read the tables again and compare. Each test function uses its own temporary
// folder, so no state passes from one to another.
class TestHistoryUpkeep : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compactionKeepsThem_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("in place") << true;
        QTest::newRow("into a new file") << false;
    }
    void compactionKeepsThem()
    {
        QFETCH(bool, inPlace);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.qph"));
        QVERIFY(makeProjectWithHistory(path));
        const QStringList versions = rowsOf(path, "t_PageVersion");
        const QStringList bin = rowsOf(path, "t_Bin");
        const QStringList settings = rowsOf(path, "t_Setting");
        const QStringList events = rowsOf(path, "t_Event");
        // These counts show that the rows were really inserted. Without them, two empty lists
        // would compare as equal and prove nothing.
        QCOMPARE(versions.size(), 40);
        QCOMPARE(settings.size(), 3);
        QCOMPARE(events.size(), 2);
        // For the in-place run the target is the source itself, so the same four comparisons below
        // serve both data rows.
        const QString target = inPlace ? path : dir.filePath(QStringLiteral("small.qph"));

        const auto done = inPlace ? pkp::compactInPlace(path) : pkp::compactDatabase(path, target);

        QVERIFY2(done, qPrintable(done.error()));
        QCOMPARE(rowsOf(target, "t_PageVersion"), versions);
        QCOMPARE(rowsOf(target, "t_Bin"), bin);
        QCOMPARE(rowsOf(target, "t_Setting"), settings);
        QCOMPARE(rowsOf(target, "t_Event"), events);
    }

    void conversionKeepsThem()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.qph"));
        // The older stamp, 1.2 instead of the default 1.24, makes this a project for the
        // converter. The history rows are the same as in the compaction test.
        QVERIFY(makeProjectWithHistory(path, double(1.2f)));
        const QStringList versions = rowsOf(path, "t_PageVersion");
        const QStringList bin = rowsOf(path, "t_Bin");
        const QStringList settings = rowsOf(path, "t_Setting");
        const QStringList events = rowsOf(path, "t_Event");

        // QTemporaryDir gives its path without a trailing slash, so one is added for the folder
        // argument. The converted project is read back under the same path afterwards.
        const auto done =
            pkp::convertOldProject(dir.path() + QLatin1Char('/'), path, fixture::templatePath());

        QVERIFY2(done, qPrintable(done.error()));
        QCOMPARE(rowsOf(path, "t_PageVersion"), versions);
        QCOMPARE(rowsOf(path, "t_Bin"), bin);
        QCOMPARE(rowsOf(path, "t_Setting"), settings);
        QCOMPARE(rowsOf(path, "t_Event"), events);
    }

    // An old file without the tables converts to a file that has them, empty.
    void conversionOfAFileWithoutThem()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.qph"));
        fixture::ProjectSetup setup;
        setup.aplVersion = double(1.2f);
        QVERIFY(fixture::makeProject(path, setup));
        // DROP TABLE without IF EXISTS fails on an absent table, so this step also proves that the
        // fixture had the three tables before they were removed. t_Event stays in place.
        QVERIFY(fixture::execSql(path, QStringLiteral("DROP TABLE t_PageVersion; DROP TABLE t_Bin; "
                                                      "DROP TABLE t_Setting")));
        QVERIFY(
            pkp::convertOldProject(dir.path() + QLatin1Char('/'), path, fixture::templatePath()));
        QCOMPARE(rowsOf(path, "t_PageVersion"), QStringList());
        QCOMPARE(rowsOf(path, "t_Bin"), QStringList());
        QCOMPARE(rowsOf(path, "t_Setting"), QStringList());
    }

    // A damaged page list leaves the history whole; a damaged history keeps what reads.
    void repairKeepsWhatReads_data()
    {
        QTest::addColumn<QString>("damaged");
        QTest::newRow("page list damaged") << QStringLiteral("t_Body");
        QTest::newRow("history damaged") << QStringLiteral("t_PageVersion");
    }
    // The recursive insert adds 58 pages, i = 3 to 60, each with a title of 200 characters. Their
    // file names run from qph00013.htm to qph00070.htm and so stay clear of those of P, Q and the
    // bin.
    void repairKeepsWhatReads()
    {
        QFETCH(QString, damaged);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.qph"));
        QVERIFY(makeProjectWithHistory(path));
        // Enough pages that the page list spreads over several database pages too.
        QVERIFY(fixture::execSql(
            path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < 60) INSERT INTO t_Body SELECT i, "
                                 "replace(hex(zeroblob(200)), '00', 'い'), "
                                 "printf('qph%05d.htm', i + 10), 1 FROM n")));
        // The snapshot has to be taken before the damage, because afterwards the rows of the
        // damaged page can no longer be read.
        const QStringList versions = rowsOf(path, "t_PageVersion");
        const QStringList bin = rowsOf(path, "t_Bin");
        const QStringList settings = rowsOf(path, "t_Setting");
        const QStringList events = rowsOf(path, "t_Event");
        const QByteArray table = damaged.toLatin1();

        fixture::FileImage image(fixture::readBytes(path));
        const QList<int> leaves = image.children(fixture::rootPage(path, table.constData()));
        // With at least three children, the middle one has a neighbour on both sides: for three
        // leaves the index is 3 / 2 = 1. The repair must therefore get past the damage to reach
        // the rows behind it.
        QVERIFY(leaves.size() >= 3);
        const int victim = leaves[leaves.size() / 2];
        // Noted while the page is still intact; the next step destroys the header needed to find
        // its rows.
        const std::set<qint64> lost = image.rowids(victim);
        // The overwritten span starts at the b-tree page header, whose first byte is the page
        // type, and 0xff is no valid type in SQLite. Replacing 64 bytes with 64 keeps the file
        // length, so the other pages stay at their offsets.
        image.bytes.replace(image.headerStart(victim), 64, QByteArray(64, '\xff'));
        QVERIFY(fixture::writeBytes(path, image.bytes));

        const auto repaired = pkp::repairDatabase(path, fixture::templatePath());

        QVERIFY2(repaired, qPrintable(repaired.error()));
        // The bin, the settings and the events must survive whole in both data rows, since neither
        // damages their tables.
        QCOMPARE(rowsOf(path, "t_Bin"), bin);
        QCOMPARE(rowsOf(path, "t_Setting"), settings);
        QCOMPARE(rowsOf(path, "t_Event"), events);
        QStringList expected;
        for (const QString& row : versions) {
            // With t_Body damaged, the whole history is expected. With the history damaged, the
            // rows whose rowid lay on the victim page are left out: the first field "3132" decodes
            // to "12", then to 12, and is looked up in lost. The order of the others must not
            // change.
            if (damaged != QLatin1String("t_PageVersion") ||
                !lost.count(QByteArray::fromHex(row.section('|', 0, 0).toLatin1()).toLongLong()))
                expected << row;
        }
        QCOMPARE(rowsOf(path, "t_PageVersion"), expected);
    }
};

QTEST_GUILESS_MAIN(TestHistoryUpkeep)
#include "test_history_upkeep.moc"
