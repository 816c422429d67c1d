// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_image.h"
#include "maintenance.h"
#include "project_database.h"
#include "project_fixture.h"
#include "sqlite_db.h"
#include "store_messages.h"
#include "utf8_text.h"

#include <QTemporaryDir>
#include <QTest>

// Project files made by someone else: what the template does not define, or what no full
// rewrite could store, refuses the file before anything is written to it.

using pkp::ProjectDatabase;

namespace {

// Takes a sound project of three pages, alters it by SQL or by changing single bytes, and checks
// what ProjectDatabase then does with it. Shapes that differ from the template, impossible keys
// and damaged pages must be refused at open with an exact message and the file left byte for byte
// the same. Damage in the history is found only when the history is first used. Other cases repair
// altered files and open them again, accept tables the template does not know, and check the
// settings of the plain connection. The bytes to compare with are always fixed after the
// alteration and before the open.
fixture::ProjectSetup threePages()
{
    fixture::ProjectSetup setup;
    setup.pages = {{"一", "qph00000.htm", 1}, {"二", "qph00001.htm", 2}, {"三", "qph00002.htm", 3}};
    return setup;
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
    void repairRebuildsTheTemplateShapes_data();
    void repairRebuildsTheTemplateShapes();
    void tablesOfLaterVersionsOpen_data();
    void tablesOfLaterVersionsOpen();
    void tablesMadeAtFirstUseAreTheTemplates();
    void connectionDistrustsTheFile();

private:
    // Shared by all slots, so each uses a file name of its own; the rows of one data table reuse a
    // name, and each row starts by making the project again.
    QTemporaryDir dir_;
};

void TestUntrustedProject::refusedAtOpen_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reason");
    // The refusal is two lines, the reason and then the hint at repair, and the test compares the
    // whole text.
    const QString foreign = u8(pkp::msg::kForeignShapes) + '\n' + u8(pkp::msg::kRepairHint);
    const QString limit = u8(pkp::msg::kPageLimit);
    // Bad keys can be renumbered by a repair, so they carry the hint; too many rows get the limit
    // message alone.
    const QString limitRepaired = limit + '\n' + u8(pkp::msg::kRepairHint);
    QTest::newRow("query redefined")
        << "DROP VIEW q_Body; CREATE VIEW q_Body AS SELECT SortingKey, SubTitle, FileName, "
           "Color FROM t_Body ORDER BY SortingKey DESC"
        << foreign;
    // RAISE(IGNORE) in a BEFORE trigger skips the row without an error, so a delete would report
    // success while the page stays.
    QTest::newRow("trigger that keeps deleted rows")
        << "CREATE TRIGGER keep BEFORE DELETE ON t_Body BEGIN SELECT RAISE(IGNORE); END" << foreign;
    // An insert through the view would succeed and store nothing, because the replacement trigger
    // ignores each row.
    QTest::newRow("view's trigger redefined")
        << "DROP TRIGGER q_Body_insert; CREATE TRIGGER q_Body_insert INSTEAD OF INSERT ON "
           "q_Body BEGIN SELECT RAISE(IGNORE); END"
        << foreign;
    // Any title just saved would be overwritten with 'x' by the same statement that stored it.
    QTest::newRow("trigger on the settings")
        << "CREATE TRIGGER stamp AFTER UPDATE ON t_Main BEGIN UPDATE t_Main SET "
           "MainTitle = 'x'; END"
        << foreign;
    // Each would let a delete or a save report success while keeping something else, or
    // fail later in the engine's words.
    QTest::newRow("bin entry replaced by the next")
        << "DROP TABLE t_Bin; CREATE TABLE t_Bin (BinId INTEGER PRIMARY KEY, DeletedAt TEXT, "
           "SortingKey INTEGER, SubTitle TEXT, FileName TEXT UNIQUE ON CONFLICT REPLACE, "
           "Color INTEGER, FileBytes BLOB)"
        << foreign;
    // With ON CONFLICT IGNORE a second entry with the same SortingKey is skipped silently, so a
    // page could leave the list without reaching the bin.
    QTest::newRow("bin entry dropped")
        << "DROP TABLE t_Bin; CREATE TABLE t_Bin (BinId INTEGER PRIMARY KEY, DeletedAt TEXT, "
           "SortingKey INTEGER UNIQUE ON CONFLICT IGNORE, SubTitle TEXT, FileName TEXT, "
           "Color INTEGER, FileBytes BLOB)"
        << foreign;
    // With REPLACE on FileName alone, storing a second version of a page deletes the first one,
    // and no error tells of it.
    QTest::newRow("one version kept per page")
        << "DROP TABLE t_PageVersion; CREATE TABLE t_PageVersion (VersionId INTEGER PRIMARY "
           "KEY, FileName TEXT NOT NULL UNIQUE ON CONFLICT REPLACE, BinId INTEGER, SavedAt "
           "TEXT, SubTitle TEXT, Color INTEGER, Content TEXT, UNIQUE (FileName, VersionId))"
        << foreign;
    // The pages of this project have the colours 1 to 3, so the check would refuse every one of
    // them.
    QTest::newRow("check on the bin")
        << "DROP TABLE t_Bin; CREATE TABLE t_Bin (BinId INTEGER PRIMARY KEY, DeletedAt TEXT, "
           "SortingKey INTEGER, SubTitle TEXT, FileName TEXT, Color INTEGER CHECK (Color > 7), "
           "FileBytes BLOB)"
        << foreign;
    // The length of a NULL is NULL, so NOT NULL on the computed column would refuse an entry
    // stored without FileBytes.
    QTest::newRow("generated column")
        << "DROP TABLE t_Bin; CREATE TABLE t_Bin (BinId INTEGER PRIMARY KEY, DeletedAt TEXT, "
           "SortingKey INTEGER, SubTitle TEXT, FileName TEXT, Color INTEGER, FileBytes BLOB, "
           "Size INTEGER GENERATED ALWAYS AS (length(FileBytes)) STORED NOT NULL)"
        << foreign;
    // The name is there, but it is a view without triggers, and SQLite refuses to write to such a
    // view.
    QTest::newRow("view in the bin's place")
        << "DROP TABLE t_Bin; CREATE VIEW t_Bin AS SELECT 1 AS BinId" << foreign;
    // Two bin entries with the same file name could no longer exist side by side.
    QTest::newRow("extra unique index on the bin")
        << "CREATE UNIQUE INDEX t_Bin_File ON t_Bin (FileName)" << foreign;
    // This index changes no result, yet it is refused: the indexes of a table the template defines
    // belong to its shape.
    QTest::newRow("extra index on the pages")
        << "CREATE INDEX t_Body_Title ON t_Body (SubTitle)" << foreign;
    // The name stays the same, so a check that looks only at names would miss the change.
    QTest::newRow("index made unique")
        << "DROP INDEX t_Body_SortingKey; CREATE UNIQUE INDEX t_Body_SortingKey ON t_Body "
           "(SortingKey)"
        << foreign;
    // A missing index is refused as well, while missing history tables are accepted, as
    // tablesOfLaterVersionsOpen shows.
    QTest::newRow("index missing") << "DROP INDEX t_Body_SortingKey" << foreign;
    // Only the engine itself makes entries of these names; a file may hold one all the same.
    QTest::newRow("trigger under the engine's name")
        << "PRAGMA writable_schema = ON; INSERT INTO sqlite_master VALUES ('trigger', "
           "'sqlite_keep', 't_Bin', 0, 'CREATE TRIGGER sqlite_keep BEFORE DELETE ON t_Bin "
           "BEGIN SELECT RAISE(IGNORE); END')"
        << foreign;
    QTest::newRow("column added to the settings")
        << "ALTER TABLE t_Main ADD COLUMN Note TEXT" << foreign;
    // The replace depends on the exact spacing of the stored CREATE text. If the template's
    // spacing changes, nothing is replaced, the file stays sound and this row fails because the
    // open succeeds.
    QTest::newRow("page names compared without case")
        << "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, "
           "'FileName   TEXT', 'FileName   TEXT COLLATE NOCASE') WHERE name = 't_Body'"
        << foreign;
    // Read cut to 32 bits this would be key 2, and the row counted as stored.
    QTest::newRow("key past 32 bits") << "PRAGMA ignore_check_constraints = ON; UPDATE t_Body "
                                         "SET SortingKey = 4294967298 WHERE SortingKey = 2"
                                      << limitRepaired;
    QTest::newRow("key below the range") << "PRAGMA ignore_check_constraints = ON; UPDATE "
                                            "t_Body SET SortingKey = -32769 WHERE SortingKey = 1"
                                         << limitRepaired;
    // The index on the keys is not unique, so the engine accepts the repeated key, and only the
    // check at open can find it.
    QTest::newRow("a key twice") << "UPDATE t_Body SET SortingKey = 2 WHERE SortingKey = 3"
                                 << limitRepaired;
    // The keys run from 1 to 32767 and start over: row 32768 gets key 1 again and row 40000 gets
    // 7233. Each key is in range by itself, so it is the number of rows that decides the message.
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
    // Read after the SQL has run, so a difference later can only come from the open.
    const QByteArray before = fixture::readBytes(path);

    ProjectDatabase db;
    const pkp::Result<void> opened = db.open(path);

    QVERIFY(!opened);
    QCOMPARE(opened.error(), reason);
    // A refused open must not leave the object half open, holding a file the caller was told it
    // cannot use.
    QVERIFY(!db.isOpen());
    QCOMPARE(fixture::readBytes(path), before);
}

// Two tables and one index, since both kinds are stored as b-trees whose pages start with the same
// kind of header; the column named "table" therefore also takes an index name.
void TestUntrustedProject::damagedStructureRefused_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::newRow("page list") << QByteArray("t_Body");
    QTest::newRow("settings") << QByteArray("t_Main");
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
    // Page 1 holds the schema, so no table or index found by name can have its root there.
    QVERIFY(page > 1);
    // Byte 7 of a b-tree page header counts the fragmented free bytes. It has to be 0 here, or
    // writing 5 might not contradict the page's real content.
    QCOMPARE(image.byteAt(image.headerStart(page) + 7), 0);
    image.bytes[image.headerStart(page) + 7] = 5; // fragmented bytes the page does not have
    QVERIFY(fixture::writeBytes(path, image.bytes));

    ProjectDatabase db;
    const pkp::Result<void> opened = db.open(path);

    QVERIFY(!opened);
    QVERIFY2(opened.error() == u8(pkp::msg::kDamaged) + '\n' + u8(pkp::msg::kRepairHint),
             qPrintable(opened.error()));
    // Compared with the damaged image, not the sound project: a refused open must not mend the
    // file either.
    QCOMPARE(fixture::readBytes(path), image.bytes);
}

// Opening checks only what it reads, so a long history costs it nothing; the whole file is
// checked before the history is first used, and damage there refuses that use.
void TestUntrustedProject::damagedHistoryOpensButIsNotTouched()
{
    const QString path = dir_.filePath(QStringLiteral("history.qph"));
    QVERIFY(fixture::makeProject(path, threePages()));
    fixture::FileImage image(fixture::readBytes(path));
    // Damages the root of the version table, which opening does not read, so the open below has to
    // succeed.
    const int page = fixture::rootPage(path, "t_PageVersion");
    QVERIFY(page > 1);
    image.bytes[image.headerStart(page) + 7] = 5;
    QVERIFY(fixture::writeBytes(path, image.bytes));

    ProjectDatabase db;
    const pkp::Result<void> opened = db.open(path);
    QVERIFY2(opened, qPrintable(opened.error()));
    const auto versions = db.history().versions(QStringLiteral("qph00000.htm"));
    QVERIFY(!versions);
    QCOMPARE(versions.error(), u8(pkp::msg::kDamaged) + '\n' + u8(pkp::msg::kRepairHint));
    // The bin is refused too although its own pages are intact, because the check covers the whole
    // file and not just the table asked for.
    QVERIFY(!db.history().binEntries());
    // Closed before the bytes are compared, so that anything written while closing would show as
    // well.
    db.close();
    QCOMPARE(fixture::readBytes(path), image.bytes);
}

// Each row makes a file that open refuses and gives the number of bin entries, and of versions of
// the first page, that must be there after the repair.
void TestUntrustedProject::repairRebuildsTheTemplateShapes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("binEntries");
    QTest::addColumn<int>("versions");
    // Both entries have SortingKey 1 on purpose: the template's bin allows that, so the repair has
    // to keep both.
    const QString entries = "INSERT INTO t_Bin (SortingKey, SubTitle, FileName, Color) VALUES "
                            "(1, 'a', 'qph00007.htm', 1), (1, 'b', 'qph00008.htm', 2);";
    const QString versions = "INSERT INTO t_PageVersion (FileName, Content) VALUES "
                             "('qph00000.htm', 'one'), ('qph00000.htm', 'two');";
    // Only one entry is inserted, because this table would silently skip a second one with the
    // same key; hence 1 and not 2.
    QTest::newRow("bin entry replaced by the next")
        << "DROP TABLE t_Bin; CREATE TABLE t_Bin (BinId INTEGER PRIMARY KEY, DeletedAt TEXT, "
           "SortingKey INTEGER UNIQUE ON CONFLICT IGNORE, SubTitle TEXT, FileName TEXT, "
           "Color INTEGER, FileBytes BLOB); INSERT INTO t_Bin (SortingKey, FileName) VALUES "
           "(1, 'qph00007.htm'); " +
               versions
        << 1 << 2;
    // SQLite refuses an insert that names a generated column, so the rows cannot be carried over
    // by copying every column as it stands.
    QTest::newRow("generated column")
        << "DROP TABLE t_Bin; CREATE TABLE t_Bin (BinId INTEGER PRIMARY KEY, DeletedAt TEXT, "
           "SortingKey INTEGER, SubTitle TEXT, FileName TEXT, Color INTEGER, FileBytes BLOB, "
           "Size INTEGER GENERATED ALWAYS AS (length(FileBytes)));" +
               entries
        << 2 << 0;
    // The view yields a row with BinId 1, but that is computed and not a stored entry, so the
    // repaired bin is empty while both versions survive.
    QTest::newRow("view in the bin's place")
        << versions + "DROP TABLE t_Bin; CREATE VIEW t_Bin AS SELECT 1 AS BinId" << 0 << 2;
    // Both versions leave SubTitle NULL, and SQLite treats NULLs as distinct in a unique index, so
    // the index can be built over two rows of the same file.
    QTest::newRow("extra unique index") << entries + versions +
                                               "CREATE UNIQUE INDEX t_Version_File ON "
                                               "t_PageVersion (FileName, SubTitle)"
                                        << 2 << 2;
    QTest::newRow("trigger that keeps deleted rows")
        << entries + "CREATE TRIGGER keep BEFORE DELETE ON t_Bin BEGIN SELECT RAISE(IGNORE); END"
        << 2 << 0;
    QTest::newRow("column added to the pages")
        << entries + "ALTER TABLE t_Body ADD COLUMN Note TEXT" << 2 << 0;
}

// The rebuilt file holds the template's shapes and every row the crafted one held.
void TestUntrustedProject::repairRebuildsTheTemplateShapes()
{
    QFETCH(QString, sql);
    QFETCH(int, binEntries);
    QFETCH(int, versions);
    const QString path = dir_.filePath(QStringLiteral("repaired.qph"));
    QVERIFY(fixture::makeProject(path, threePages()));
    QVERIFY(fixture::execSql(path, sql));
    // Proves that the file really needs the repair. The temporary object is gone at the end of
    // this statement, so it no longer holds the file when the repair starts.
    QVERIFY(!ProjectDatabase().open(path));

    const pkp::Result<void> repaired = pkp::repairDatabase(path, fixture::templatePath());
    QVERIFY2(repaired, qPrintable(repaired.error()));

    ProjectDatabase db;
    const pkp::Result<void> opened = db.open(path);
    QVERIFY2(opened, qPrintable(opened.error()));
    // The pages must come back with the same titles, file names and colours and in the same order,
    // not just in the same number.
    QCOMPARE(db.takeLoadedPages().value(), threePages().pages);
    QCOMPARE(int(db.history().binEntries().value().size()), binEntries);
    // Both inserted versions belong to this file name, so its count is the count of the whole
    // table.
    QCOMPARE(int(db.history().versions(QStringLiteral("qph00000.htm")).value().size()), versions);
}

// Objects the template does not define at all are accepted, in contrast to additions to the
// template's own tables, which refusedAtOpen covers.
void TestUntrustedProject::tablesOfLaterVersionsOpen_data()
{
    QTest::addColumn<QString>("sql");
    // UNIQUE makes SQLite add an index of its own with a name starting with sqlite_, and the check
    // has to accept that one too.
    QTest::newRow("a table of a later version")
        << "CREATE TABLE t_Later (Id INTEGER PRIMARY KEY, Note TEXT UNIQUE); "
           "INSERT INTO t_Later (Note) VALUES ('kept')";
    QTest::newRow("its index and view")
        << "CREATE TABLE t_Later (Id INTEGER PRIMARY KEY, Note TEXT); CREATE UNIQUE INDEX "
           "t_Later_Note ON t_Later (Note); CREATE VIEW q_Later AS SELECT Note FROM t_Later";
    QTest::newRow("made before the history") << "DROP TABLE t_PageVersion; DROP TABLE t_Bin";
    // ANALYZE leaves a table named sqlite_stat1 in the schema, which is the engine's own and no
    // foreign shape.
    QTest::newRow("the engine's statistics") << "ANALYZE";
}

void TestUntrustedProject::tablesOfLaterVersionsOpen()
{
    QFETCH(QString, sql);
    const QString path = dir_.filePath(QStringLiteral("later.qph"));
    QVERIFY(fixture::makeProject(path, threePages()));
    QVERIFY(fixture::execSql(path, sql));
    ProjectDatabase db;
    const pkp::Result<void> opened = db.open(path);
    QVERIFY2(opened, qPrintable(opened.error()));
    // It is not enough that the open succeeds: the pages must have been loaded beside the
    // additional objects.
    QCOMPARE(db.takeLoadedPages()->size(), std::size_t(3));
}

// A project made before the history gains its tables at the first write, and opens again.
void TestUntrustedProject::tablesMadeAtFirstUseAreTheTemplates()
{
    const QString path = dir_.filePath(QStringLiteral("older.qph"));
    QVERIFY(fixture::makeProject(path, threePages()));
    QVERIFY(fixture::execSql(path, QStringLiteral("DROP TABLE t_PageVersion; DROP TABLE t_Bin")));
    {
        // The inner scope closes the project, so the open below reads the new tables from the
        // file.
        ProjectDatabase db;
        QVERIFY(db.open(path));
        // ensure() creates the missing tables, and it is run inside a transaction here.
        QVERIFY(db.inTransaction([&db] { return db.history().ensure(); }));
        QVERIFY(db.history().exist());
    }
    ProjectDatabase db;
    // Open refuses history tables that differ from the template, so its success shows that the
    // tables just made have the right shape.
    const pkp::Result<void> opened = db.open(path);
    QVERIFY2(opened, qPrintable(opened.error()));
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
    // The fallback of -1 differs from the value expected, so a missing value cannot pass for 0.
    // With 0, SQLite keeps views and triggers from calling functions not marked as harmless.
    QCOMPARE(trusted.integer(0, -1), 0);
    // Makes SQLite check the sizes of the cells on a b-tree page when it reads the page, so some
    // damage is reported earlier.
    pkp::Statement cells(db, "PRAGMA cell_size_check");
    QVERIFY(cells.step());
    QCOMPARE(cells.integer(0, -1), 1);
    QVERIFY(db.exec("PRAGMA writable_schema = ON"));
    QVERIFY(!db.exec("UPDATE sqlite_master SET sql = 'x' WHERE name = 'q_Body'"));
}

// Runs the slots without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestUntrustedProject)
#include "test_untrusted_project.moc"
