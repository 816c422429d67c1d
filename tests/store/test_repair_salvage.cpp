// SPDX-License-Identifier: GPL-3.0-or-later
// Repairs of files whose damage or values would otherwise cost pages or never end.
#include "file_image.h"
#include "maintenance.h"
#include "maintenance_fixture.h"
#include "project_database.h"
#include "project_fixture.h"
#include "sqlite_db.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using fixture::FileImage;
using fixture::manyPages;
using fixture::rootPage;
using fixture::snapshot;
using pkp::PageRow;

namespace {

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

} // namespace

class TestRepairSalvage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void repairPastFarRowidEnds();
    void repairKeepsRowsWithForbiddenValues();
    void repairNumbersRepeatedKeys();
};

// The index names a rowid far past the rest, and the table's last page, which holds it, is
// destroyed: every start past the last good row fails up to that rowid.
void TestRepairSalvage::repairPastFarRowidEnds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::makeProject(path, manyPages(80)));
    constexpr qint64 kFarRowid = 1220240802561;
    QVERIFY(fixture::execSql(path, QStringLiteral("INSERT INTO t_Body (rowid, SortingKey, "
                                                  "SubTitle, FileName, Color) VALUES (%1, 81, "
                                                  "'遠い', 'qph00080.htm', 1)")
                                       .arg(kFarRowid)));
    const QMap<qint64, PageRow> original = pagesByRowid(path);

    FileImage image(fixture::readBytes(path));
    const QList<int> leaves = image.children(rootPage(path, "t_Body"));
    QVERIFY2(leaves.size() >= 5, "the fixture should spread t_Body over several pages");
    const std::set<qint64> lost = image.rowids(leaves.last());
    QVERIFY(lost.count(kFarRowid));
    image.bytes.replace(image.headerStart(leaves.last()), 64, QByteArray(64, '\xff'));
    QVERIFY(fixture::writeBytes(path, image.bytes));

    const auto result = pkp::repairDatabase(path, fixture::templatePath());
    QVERIFY2(result, qPrintable(result.error()));

    QVERIFY(fixture::passesIntegrityCheck(path));
    std::vector<PageRow> expected;
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        if (!lost.count(it.key()))
            expected.push_back(it.value());
    }
    const auto after = snapshot(path);
    QVERIFY(after);
    QCOMPARE(after->pages, expected);
}

// Another tool stored a key and a colour the schema forbids: the pages stay, with values
// the template takes.
void TestRepairSalvage::repairKeepsRowsWithForbiddenValues()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::makeProject(path, manyPages(3)));
    QVERIFY(fixture::execSql(path, QStringLiteral("PRAGMA ignore_check_constraints = ON; "
                                                  "UPDATE t_Body SET SortingKey = 4294967298 "
                                                  "WHERE SortingKey = 2; UPDATE t_Body SET "
                                                  "Color = 40000 WHERE SortingKey = 3")));
    QVERIFY(!fixture::passesIntegrityCheck(path));
    const QMap<qint64, PageRow> original = pagesByRowid(path);

    const auto result = pkp::repairDatabase(path, fixture::templatePath());
    QVERIFY2(result, qPrintable(result.error()));

    QVERIFY(fixture::passesIntegrityCheck(path));
    const auto after = snapshot(path);
    QVERIFY(after);
    PageRow recoloured = original.value(3);
    recoloured.color = 1;
    // The row without a key comes first, until the first commit numbers them all.
    QCOMPARE(after->pages,
             (std::vector<PageRow>{original.value(2), original.value(1), recoloured}));
}

// Sound to the engine, refused at open: the repair numbers the pages in the order they show.
void TestRepairSalvage::repairNumbersRepeatedKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::makeProject(path, manyPages(4)));
    QVERIFY(fixture::execSql(
        path, QStringLiteral("UPDATE t_Body SET SortingKey = 2 WHERE SortingKey = 3")));
    QVERIFY(!pkp::ProjectDatabase().open(path));
    const QMap<qint64, PageRow> original = pagesByRowid(path);

    const auto result = pkp::repairDatabase(path, fixture::templatePath());
    QVERIFY2(result, qPrintable(result.error()));

    const auto after = snapshot(path);
    QVERIFY(after);
    QCOMPARE(after->pages, std::vector<PageRow>(original.cbegin(), original.cend()));
    pkp::Database db;
    QVERIFY(db.openExclusive(path));
    pkp::Statement keys(db, "SELECT group_concat(SortingKey) FROM t_Body");
    QVERIFY(keys.step());
    QCOMPARE(keys.text(0), QStringLiteral("1,2,3,4"));
}

QTEST_GUILESS_MAIN(TestRepairSalvage)
#include "test_repair_salvage.moc"
