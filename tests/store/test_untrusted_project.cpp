// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_image.h"
#include "project_database.h"
#include "project_fixture.h"
#include "sqlite_db.h"
#include "store_messages.h"

#include <QTemporaryDir>
#include <QTest>

// Project files made by someone else: what the template does not define, or what no full
// rewrite could store, refuses the file before anything is written to it.

using pkp::ProjectDatabase;

namespace {

// Builds three-page projects, spoils or extends them with SQL or by changing bytes, and checks
// what opening them does. The refusal cases follow one path: make the project, alter it, open it,
// compare the error text and confirm that the file's bytes are unchanged. Damaged history and an
// added table do not stop the open; the damage shows once the history is queried. The last case
// goes below ProjectDatabase and examines a raw connection. Data rows of one test reuse a path,
// which works because makeProject removes the old file first.
fixture::ProjectSetup threePages()
{
    fixture::ProjectSetup setup;
    setup.pages = {{"一", "qph00000.htm", 1}, {"二", "qph00001.htm", 2}, {"三", "qph00002.htm", 3}};
    return setup;
}

// The message constants are UTF-8 text, so they are decoded here before being compared with the
// QString errors.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TestUntrustedProject : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusedAtOpen_data();
    void refusedAtOpen();
    void damagedStructureRefused_data();
    void damagedStructureRefused();
    void damagedHistoryOpensButIsNotTouched();
    void tablesOfLaterVersionsOpen();
    void connectionDistrustsTheFile();

private:
    // Each test function has its own file name in this folder, so a file damaged by one is not
    // opened by another.
    QTemporaryDir dir_;
};

void TestUntrustedProject::refusedAtOpen_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reason");
    const QString foreign = u8(pkp::msg::kForeignQueries);
    const QString limit = u8(pkp::msg::kPageLimit);
    // A bad key is reported with the repair hint on a second line, while too many rows give the
    // limit alone; the exact comparison tells the two apart.
    const QString limitRepaired = limit + '\n' + u8(pkp::msg::kRepairHint);
    QTest::newRow("query redefined")
        << "DROP VIEW q_Body; CREATE VIEW q_Body AS SELECT SortingKey, SubTitle, FileName, "
           "Color FROM t_Body ORDER BY SortingKey DESC"
        << foreign;
    // RAISE(IGNORE) skips the row without an error: a DELETE would report success while the old
    // pages stayed in the table.
    QTest::newRow("trigger that keeps deleted rows")
        << "CREATE TRIGGER keep BEFORE DELETE ON t_Body BEGIN SELECT RAISE(IGNORE); END" << foreign;
    // An INSERT through this view would succeed and store nothing.
    QTest::newRow("view's trigger redefined")
        << "DROP TRIGGER q_Body_insert; CREATE TRIGGER q_Body_insert INSTEAD OF INSERT ON "
           "q_Body BEGIN SELECT RAISE(IGNORE); END"
        << foreign;
    // Any update of the settings would be followed by this one, replacing the title just saved.
    QTest::newRow("trigger on the settings")
        << "CREATE TRIGGER stamp AFTER UPDATE ON t_Main BEGIN UPDATE t_Main SET "
           "MainTitle = 'x'; END"
        << foreign;
    // Read cut to 32 bits this would be key 2, and the row counted as stored.
    QTest::newRow("key past 32 bits") << "PRAGMA ignore_check_constraints = ON; UPDATE t_Body "
                                         "SET SortingKey = 4294967298 WHERE SortingKey = 2"
                                      << limitRepaired;
    QTest::newRow("key below the range") << "PRAGMA ignore_check_constraints = ON; UPDATE "
                                            "t_Body SET SortingKey = -32769 WHERE SortingKey = 1"
                                         << limitRepaired;
    // The fixture numbers its pages 1, 2, 3, so this leaves 1, 2, 2. The UPDATE itself has to
    // succeed, which leaves the duplicate for open() to find.
    QTest::newRow("a key twice") << "UPDATE t_Body SET SortingKey = 2 WHERE SortingKey = 3"
                                 << limitRepaired;
    // Keys wrap so that each stays within 1 to 32767: row 32768 gets key 1 again and row 40000
    // gets 39999 % 32767 + 1 = 7233. Keys therefore repeat too, but the expected text has no
    // repair hint.
    QTest::newRow("40,000 rows")
        << "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 40000) "
           "INSERT INTO t_Body SELECT (k - 1) % 32767 + 1, 'p', 'p.htm', 1 FROM n"
        << limit;
}

void TestUntrustedProject::refusedAtOpen()
{
    QFETCH(QString, sql);
    QFETCH(QString, reason);
    const QString path = dir_.filePath(QStringLiteral("refused.qph"));
    QVERIFY(fixture::makeProject(path, threePages()));
    QVERIFY(fixture::execSql(path, sql));
    // Taken after the SQL has been applied, so the later comparison covers only what open() does.
    const QByteArray before = fixture::readBytes(path);

    ProjectDatabase db;
    const pkp::Result<void> opened = db.open(path);

    QVERIFY(!opened);
    QCOMPARE(opened.error(), reason);
    QVERIFY(!db.isOpen());
    QCOMPARE(fixture::readBytes(path), before);
}

void TestUntrustedProject::damagedStructureRefused_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::newRow("page list") << QByteArray("t_Body");
    QTest::newRow("settings") << QByteArray("t_Main");
    // sqlite_master lists an index with a root page of its own, so rootPage() finds it by name as
    // it does a table.
    QTest::newRow("index") << QByteArray("t_Body_SortingKey");
}

// Every row reads, but a page's own account of its free space is wrong, and the next
// commits would build on it.
void TestUntrustedProject::damagedStructureRefused()
{
    QFETCH(QByteArray, table);
    const QString path = dir_.filePath(QStringLiteral("damaged.qph"));
    QVERIFY(fixture::makeProject(path, threePages()));
    fixture::FileImage image(fixture::readBytes(path));
    const int page = fixture::rootPage(path, table.constData());
    // 0 means the lookup failed, and page 1 holds the schema, whose header starts 100 bytes
    // further on.
    QVERIFY(page > 1);
    // Byte 7 of a b-tree page header counts fragmented free bytes. It must be 0 to begin with, or
    // writing 5 might not make the count wrong.
    QCOMPARE(image.byteAt(image.headerStart(page) + 7), 0);
    image.bytes[image.headerStart(page) + 7] = 5; // fragmented bytes the page does not have
    QVERIFY(fixture::writeBytes(path, image.bytes));

    ProjectDatabase db;
    const pkp::Result<void> opened = db.open(path);

    QVERIFY(!opened);
    QVERIFY2(opened.error() == u8(pkp::msg::kDamaged) + '\n' + u8(pkp::msg::kRepairHint),
             qPrintable(opened.error()));
    QCOMPARE(fixture::readBytes(path), image.bytes);
}

// Opening checks only what it reads, so a long history costs it nothing; the whole file is
// checked before the history is first used, and damage there refuses that use.
void TestUntrustedProject::damagedHistoryOpensButIsNotTouched()
{
    const QString path = dir_.filePath(QStringLiteral("history.qph"));
    QVERIFY(fixture::makeProject(path, threePages()));
    fixture::FileImage image(fixture::readBytes(path));
    const int page = fixture::rootPage(path, "t_PageVersion");
    QVERIFY(page > 1);
    // The same wrong count as in damagedStructureRefused, this time in a table that open() does
    // not read.
    image.bytes[image.headerStart(page) + 7] = 5;
    QVERIFY(fixture::writeBytes(path, image.bytes));

    ProjectDatabase db;
    const pkp::Result<void> opened = db.open(path);
    QVERIFY2(opened, qPrintable(opened.error()));
    const auto versions = db.history().versions(QStringLiteral("qph00000.htm"));
    QVERIFY(!versions);
    QCOMPARE(versions.error(), u8(pkp::msg::kDamaged) + '\n' + u8(pkp::msg::kRepairHint));
    QVERIFY(!db.history().binEntries());
    // Closed before the bytes are compared, so a write made while closing would be noticed too.
    db.close();
    QCOMPARE(fixture::readBytes(path), image.bytes);
}

// An added table, unlike an added trigger, is no reason for refusal, and the three pages still
// load.
void TestUntrustedProject::tablesOfLaterVersionsOpen()
{
    const QString path = dir_.filePath(QStringLiteral("later.qph"));
    QVERIFY(fixture::makeProject(path, threePages()));
    QVERIFY(fixture::execSql(path, QStringLiteral("CREATE TABLE t_Later (Id INTEGER PRIMARY KEY, "
                                                  "Note TEXT); INSERT INTO t_Later (Note) "
                                                  "VALUES ('kept')")));
    ProjectDatabase db;
    const pkp::Result<void> opened = db.open(path);
    QVERIFY2(opened, qPrintable(opened.error()));
    QCOMPARE(db.takeLoadedPages()->size(), std::size_t(3));
}

// The schema runs no function that could reach outside the file, and SQL cannot rewrite it.
void TestUntrustedProject::connectionDistrustsTheFile()
{
    const QString path = dir_.filePath(QStringLiteral("plain.qph"));
    QVERIFY(fixture::makeProject(path, threePages()));
    pkp::Database db;
    QVERIFY(db.openExclusive(path));
    pkp::Statement trusted(db, "PRAGMA trusted_schema");
    QVERIFY(trusted.step());
    QCOMPARE(trusted.integer(0, -1), 0);
    pkp::Statement cells(db, "PRAGMA cell_size_check");
    QVERIFY(cells.step());
    QCOMPARE(cells.integer(0, -1), 1);
    QVERIFY(db.exec("PRAGMA writable_schema = ON"));
    QVERIFY(!db.exec("UPDATE sqlite_master SET sql = 'x' WHERE name = 'q_Body'"));
}

QTEST_GUILESS_MAIN(TestUntrustedProject)
#include "test_untrusted_project.moc"
