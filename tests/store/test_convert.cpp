// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_version.h"
#include "convert.h"
#include "project_database.h"
#include "project_fixture.h"
#include "sqlite_db.h"
#include "store_maintenance_messages.h"
#include "store_messages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using pkp::PageRow;

namespace {

// An old-format file as older versions wrote it: no value checks in the tables.
const char* const kOldSchema =
    "CREATE TABLE t_Main (AplVersion REAL, UpdateDate TEXT, FileName TEXT, FilePath TEXT, "
    "HtmlCounter INTEGER, MainTitle TEXT, BackName TEXT, BackURL TEXT, Color INTEGER, "
    "EditLinkPosition INTEGER);"
    "CREATE TABLE t_Body (SortingKey INTEGER, SubTitle TEXT, FileName TEXT, Color INTEGER);"
    "CREATE VIEW q_Body AS SELECT SortingKey, SubTitle, FileName, Color FROM t_Body "
    "ORDER BY SortingKey;";

// The stamp is the float 1.2 widened to double, the form in which such a stamp is stored. Values
// follow the column order of t_Main. Colour 2 and position 3 are ordinary values, so a failure
// case that uses this record fails because of its other SQL.
const char* const kOldMainRecord =
    "INSERT INTO t_Main VALUES (1.2000000476837158, '2001-01-01T00:00:00', '/old/a.qph', "
    "'/old/', 3, 'Title', 'Home', 'http://example.com/', 2, 3);";

// Adds the closing slash that QTemporaryDir::path leaves out; the tests give convertOldProject its
// folder in this form.
QString folderOf(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

struct StoredPage {
    int sortingKey;
    QString title;
    QString fileName;
    int color;
    // Lets QCOMPARE compare whole lists of pages, so order, keys and values are checked in one
    // step.
    bool operator==(const StoredPage&) const = default;
};

// The page rows in the order they were added, with their keys as stored.
QList<StoredPage> storedPages(const QString& path)
{
    pkp::Database db;
    QList<StoredPage> rows;
    // A file that cannot be opened gives the same empty list as one without pages. A test that
    // expects no pages has to open the project as well to tell the two apart.
    if (!db.openExclusive(path))
        return rows;
    // Sorting by rowid and not by SortingKey shows the order in which the copy was filled. Sorting
    // by key would hide pages that were added in the wrong order.
    pkp::Statement query(db, "SELECT SortingKey, SubTitle, FileName, Color FROM t_Body "
                             "ORDER BY rowid");
    while (query.step())
        rows.append({query.integer(0, -1), query.text(1), query.text(2), query.integer(3, -1)});
    return rows;
}

} // namespace

// Each test builds an old project in a temporary folder of its own, converts it in place with the
// template, and reads the result back from the same path. A conversion that fails has to leave
// three things behind: an error text, the old file byte for byte, and a folder with nothing new in
// it. Stamps are set explicitly, because the stamp decides whether the stored edit link position
// is kept.
class TestConvert : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void alignmentByStamp_data();
    void alignmentByStamp();
    void carriesEverythingOver();
    void noPagesGiveNoRows();
    void nullsStayNull();
    void leftoverCopyIsReplaced();
    void templateMissing();
    void failureLeavesOldFileUntouched_data();
    void failureLeavesOldFileUntouched();
    void oldFileHeldElsewhere();
    void applicationFolderRefused();
};

void TestConvert::alignmentByStamp_data()
{
    // Position 1 replaces the stored one for stamps below 1.21. The row for 1.21 sits on the limit
    // and keeps its 3, while 1.2 with the same 3 ends as 1.
    QTest::addColumn<float>("stamp");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("1.2 is centred") << 1.2f << 3 << 1;
    QTest::newRow("1.0 is centred") << 1.0f << 2 << 1;
    QTest::newRow("1.21 keeps its own") << 1.21f << 3 << 3;
    QTest::newRow("1.23 keeps its own") << 1.23f << 2 << 2;
}

void TestConvert::alignmentByStamp()
{
    QFETCH(float, stamp);
    QFETCH(int, stored);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    fixture::ProjectSetup setup;
    setup.aplVersion = double(stamp); // as the program has always written it
    setup.editLinkPosition = stored;
    QVERIFY(fixture::makeProject(path, setup));

    const auto result = pkp::convertOldProject(folderOf(dir), path, fixture::templatePath());
    QVERIFY2(result, qPrintable(result.error()));

    pkp::ProjectDatabase project;
    QVERIFY(project.open(path));
    const auto record = project.readMainRecord();
    QVERIFY(record);
    QCOMPARE(record->editLinkPosition, expected);
    // Exact comparison is right here: both sides are a float widened to double, which loses
    // nothing. The converted project carries the current version, so its position is not reset
    // again as that of an old file.
    QVERIFY(record->aplVersion == double(pkp::kAppVersion));
}

void TestConvert::carriesEverythingOver()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    fixture::ProjectSetup setup;
    setup.aplVersion = double(1.2f);
    setup.mainTitle = QStringLiteral("わたしのページ");
    setup.backName = QStringLiteral("ホーム");
    setup.backUrl = QStringLiteral("http://example.com/~me/");
    setup.color = 5;
    setup.editLinkPosition = 2;
    setup.htmlCounter = 12;
    // These name a place other than the temporary folder, so the checks below can tell values
    // copied from the old record from values worked out from the real path.
    setup.fileName = QStringLiteral("/elsewhere/site.qph");
    setup.filePath = QStringLiteral("/elsewhere/");
    QVERIFY(fixture::makeProject(path, setup));
    // Stored out of order: the copy takes the pages in the order of their keys.
    QVERIFY(fixture::execSql(
        path, QStringLiteral("INSERT INTO t_Body VALUES (3, '三番目', 'qph00007.htm', 7);"
                             "INSERT INTO t_Body VALUES (1, '最初', 'qph00002.htm', 1);"
                             "INSERT INTO t_Body VALUES (2, '二番目', 'qph00011.htm', 4);")));
    // Of the three pages listed, just this one has a file. The conversion succeeds without the
    // other two and must leave this one as it is.
    const QByteArray pageBytes("<html>\r\n<!q_pkphtm s>text<!q_pkphtm e>\r\n");
    QVERIFY(fixture::writeBytes(dir.filePath(QStringLiteral("qph00002.htm")), pageBytes));

    // The second of slack on each side allows for a stamp kept in whole seconds: a conversion at
    // 12:00:05.7 may be recorded as 12:00:05, earlier than a time taken just before the call.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const auto result = pkp::convertOldProject(folderOf(dir), path, fixture::templatePath());
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QVERIFY2(result, qPrintable(result.error()));

    // One project file in its place, the page file untouched, no copy or journal left.
    QCOMPARE(fixture::folderEntries(dir.path()),
             QStringList({QStringLiteral("qph00002.htm"), QStringLiteral("site.qph")}));
    QCOMPARE(fixture::readBytes(dir.filePath(QStringLiteral("qph00002.htm"))), pageBytes);

    pkp::ProjectDatabase project;
    const auto opened = project.open(path);
    QVERIFY2(opened, qPrintable(opened.error()));
    const auto record = project.readMainRecord();
    QVERIFY(record);
    // Given as a number and not as kAppVersion, so this line has to change together with the
    // application version.
    QVERIFY(record->aplVersion == double(1.24f));
    const QDateTime stamped = QDateTime::fromString(record->updateDate, Qt::ISODate);
    QVERIFY2(stamped >= before && stamped <= after, qPrintable(record->updateDate));
    QCOMPARE(record->fileName, setup.fileName);
    QCOMPARE(record->filePath, setup.filePath);
    QCOMPARE(record->htmlCounter, 12);
    QCOMPARE(record->mainTitle, setup.mainTitle);
    QCOMPARE(record->backName, setup.backName);
    QCOMPARE(record->backUrl, setup.backUrl);
    QCOMPARE(record->color, 5);
    // The stored position was 2; the stamp 1.2 lies below 1.21, so it becomes 1.
    QCOMPARE(record->editLinkPosition, 1);
    // storedPages opens the same file exclusively, so this connection has to be closed first.
    project.close();

    const QList<StoredPage> expected = {
        {1, QStringLiteral("最初"), QStringLiteral("qph00002.htm"), 1},
        {2, QStringLiteral("二番目"), QStringLiteral("qph00011.htm"), 4},
        {3, QStringLiteral("三番目"), QStringLiteral("qph00007.htm"), 7}};
    QCOMPARE(storedPages(path), expected);
}

void TestConvert::noPagesGiveNoRows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.qph"));
    fixture::ProjectSetup setup;
    setup.aplVersion = double(1.2f);
    QVERIFY(fixture::makeProject(path, setup));

    QVERIFY(pkp::convertOldProject(folderOf(dir), path, fixture::templatePath()));

    QVERIFY(storedPages(path).isEmpty());
    pkp::ProjectDatabase project;
    // Opening the project proves that the empty list above came from a readable file and not from
    // a failed open.
    QVERIFY(project.open(path));
    QVERIFY(project.readPages()->empty());
}

void TestConvert::nullsStayNull()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.qph"));
    // The columns left out of the INSERT statements are NULL. The raw schema is used because its
    // tables have no checks that could refuse such rows.
    QVERIFY(fixture::execSql(
        path, QString::fromUtf8(kOldSchema) +
                  QStringLiteral("INSERT INTO t_Main (AplVersion, EditLinkPosition, HtmlCounter) "
                                 "VALUES (NULL, 3, 4);"
                                 "INSERT INTO t_Body (SortingKey, Color) VALUES (1, 2);")));

    QVERIFY(pkp::convertOldProject(folderOf(dir), path, fixture::templatePath()));

    pkp::Database db;
    QVERIFY(db.openExclusive(path));
    // IS NULL is evaluated in SQL, because text read into a QString might no longer show whether
    // it was NULL or empty.
    pkp::Statement main(db, "SELECT MainTitle IS NULL, BackURL IS NULL, EditLinkPosition, "
                            "HtmlCounter FROM t_Main");
    QVERIFY(main.step());
    QCOMPARE(main.integer(0, 0), 1);
    QCOMPARE(main.integer(1, 0), 1);
    QCOMPARE(main.integer(2, 0), 1); // no stamp counts as older than 1.21
    QCOMPARE(main.integer(3, 0), 4);
    pkp::Statement page(db, "SELECT SubTitle IS NULL, FileName IS NULL FROM t_Body");
    QVERIFY(page.step());
    QCOMPARE(page.integer(0, 0), 1);
    QCOMPARE(page.integer(1, 0), 1);
}

void TestConvert::leftoverCopyIsReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    fixture::ProjectSetup setup;
    setup.aplVersion = double(1.2f);
    setup.mainTitle = QStringLiteral("kept");
    QVERIFY(fixture::makeProject(path, setup));
    // These bytes are no database, so a conversion that tried to go on with the leftover copy
    // would fail. It has to be replaced, and the folder listing below shows that it is gone
    // afterwards.
    QVERIFY(fixture::writeBytes(pkp::conversionCopyPath(folderOf(dir)), "left from a crash"));

    const auto result = pkp::convertOldProject(folderOf(dir), path, fixture::templatePath());
    QVERIFY2(result, qPrintable(result.error()));

    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("site.qph")});
    pkp::ProjectDatabase project;
    QVERIFY(project.open(path));
    QCOMPARE(project.readMainRecord()->mainTitle, QStringLiteral("kept"));
}

void TestConvert::templateMissing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    fixture::ProjectSetup setup;
    setup.aplVersion = double(1.2f);
    setup.pages = {{QStringLiteral("p"), QStringLiteral("qph00000.htm"), 1}};
    QVERIFY(fixture::makeProject(path, setup));
    const QByteArray oldBytes = fixture::readBytes(path);

    // The app folder is never created, so the template path leads nowhere while the project itself
    // is in order.
    const auto result = pkp::convertOldProject(folderOf(dir), path,
                                               dir.filePath(QStringLiteral("app/q_pkphtm.qpa")));

    QVERIFY(!result);
    QVERIFY2(result.error().startsWith(QString::fromUtf8(pkp::msg::kTemplateNotFound)),
             qPrintable(result.error()));
    // Comparing the bytes, not the records, also catches a write that leaves the contents equal,
    // such as a changed database header.
    QCOMPARE(fixture::readBytes(path), oldBytes);
    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("site.qph")});
}

void TestConvert::failureLeavesOldFileUntouched_data()
{
    QTest::addColumn<QString>("oldSql");
    // Just a part of the message, searched for anywhere in it, so a row can name the cause without
    // repeating the full text.
    QTest::addColumn<QString>("errorPart");
    const QString schema = QString::fromUtf8(kOldSchema);
    const QString main = QString::fromUtf8(kOldMainRecord);
    // The copy's table rejects the third page after two were written.
    QTest::newRow("page value the copy rejects")
        << schema + main +
               QStringLiteral("INSERT INTO t_Body VALUES (1, 'a', 'qph00000.htm', 1);"
                              "INSERT INTO t_Body VALUES (2, 'b', 'qph00001.htm', 2);"
                              "INSERT INTO t_Body VALUES (3, 'c', 'qph00002.htm', 70000);")
        << QString::fromUtf8(pkp::msg::kConstraintCheck);
    // The ninth value, the colour, is 70000. The expected text goes on into the failed condition,
    // which shows that the colour was refused and not another setting.
    QTest::newRow("settings value the copy rejects")
        << schema +
               QStringLiteral("INSERT INTO t_Main VALUES (1.2, '', '', '', 3, 't', '', '', 70000, "
                              "1);")
        << QString::fromUtf8(pkp::msg::kConstraintCheck) + QStringLiteral(" (Color BETWEEN");
    // The tables and the view exist, but t_Main has no row to copy.
    QTest::newRow("no settings record") << schema << QString::fromUtf8(pkp::msg::kNoMainRecord);
    // The settings record is present and valid, so the missing q_Body is what stops the
    // conversion, and the error has to name it.
    QTest::newRow("no page query")
        << QStringLiteral("CREATE TABLE t_Main (AplVersion REAL, UpdateDate TEXT, FileName TEXT, "
                          "FilePath TEXT, HtmlCounter INTEGER, MainTitle TEXT, BackName TEXT, "
                          "BackURL TEXT, Color INTEGER, EditLinkPosition INTEGER);") +
               main
        << QStringLiteral("q_Body");
    // A query that hides pages would otherwise lose them.
    QTest::newRow("query hides a page")
        << QStringLiteral("CREATE TABLE t_Main (AplVersion REAL, UpdateDate TEXT, FileName TEXT, "
                          "FilePath TEXT, HtmlCounter INTEGER, MainTitle TEXT, BackName TEXT, "
                          "BackURL TEXT, Color INTEGER, EditLinkPosition INTEGER);"
                          "CREATE TABLE t_Body (SortingKey INTEGER, SubTitle TEXT, FileName TEXT, "
                          "Color INTEGER);"
                          "CREATE VIEW q_Body AS SELECT * FROM t_Body WHERE SortingKey > 1;") +
               main +
               QStringLiteral("INSERT INTO t_Body VALUES (1, 'a', 'qph00000.htm', 1);"
                              "INSERT INTO t_Body VALUES (2, 'b', 'qph00001.htm', 1);")
        << QString::fromUtf8(pkp::msg::kRecordsMissing);
}

void TestConvert::failureLeavesOldFileUntouched()
{
    QFETCH(QString, oldSql);
    QFETCH(QString, errorPart);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.qph"));
    QVERIFY(fixture::execSql(path, oldSql));
    // Read after execSql has built the file and before the conversion, so it is the exact state
    // that must survive.
    const QByteArray oldBytes = fixture::readBytes(path);

    const auto result = pkp::convertOldProject(folderOf(dir), path, fixture::templatePath());

    QVERIFY(!result);
    QVERIFY2(result.error().contains(errorPart), qPrintable(result.error()));
    QCOMPARE(fixture::readBytes(path), oldBytes);
    // A copy abandoned half way, or its journal, would show up here as a second entry.
    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("old.qph")});
    // Nothing holds the old file any more.
    pkp::Database reopened;
    // An exclusive open fails while another connection still holds a lock, so success means the
    // failed conversion closed its own.
    QVERIFY2(reopened.openExclusive(path), qPrintable(reopened.lastError()));
}

void TestConvert::oldFileHeldElsewhere()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    fixture::ProjectSetup setup;
    setup.aplVersion = double(1.2f);
    QVERIFY(fixture::makeProject(path, setup));
    const QByteArray oldBytes = fixture::readBytes(path);
    pkp::Database holder;
    // Stays open during the whole call, so the conversion meets a file that another connection has
    // locked.
    QVERIFY(holder.openExclusive(path));

    const auto result = pkp::convertOldProject(folderOf(dir), path, fixture::templatePath());

    QVERIFY(!result);
    QVERIFY2(result.error().startsWith(QString::fromUtf8(pkp::msg::kFileBusy)),
             qPrintable(result.error()));
    // The lock is released before the file is read back, so the comparison does not depend on
    // reading a locked file.
    holder.close();
    QCOMPARE(fixture::readBytes(path), oldBytes);
    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("site.qph")});
}

void TestConvert::applicationFolderRefused()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("app")));
    const QString appTemplate = dir.filePath(QStringLiteral("app/q_pkphtm.qpa"));
    // A real template lies beside the project, so the refusal cannot be put down to a missing one.
    // It comes from the project's folder being the one that holds the template.
    QVERIFY(QFile::copy(fixture::templatePath(), appTemplate));
    const QByteArray templateBytes = fixture::readBytes(appTemplate);
    const QString path = dir.filePath(QStringLiteral("app/site.qph"));
    fixture::ProjectSetup setup;
    setup.aplVersion = double(1.2f);
    QVERIFY(fixture::makeProject(path, setup));
    const QByteArray oldBytes = fixture::readBytes(path);

    // The same folder spelled another way is still the application folder.
    const auto result =
        pkp::convertOldProject(dir.filePath(QStringLiteral("app/../app/")), path, appTemplate);

    QCOMPARE(result.error(), QString::fromUtf8(pkp::msg::kConvertInAppFolder));
    // The template has to survive too: it shares the folder in which a conversion would write.
    QCOMPARE(fixture::readBytes(appTemplate), templateBytes);
    QCOMPARE(fixture::readBytes(path), oldBytes);
    QCOMPARE(fixture::folderEntries(dir.filePath(QStringLiteral("app"))),
             QStringList({QStringLiteral("q_pkphtm.qpa"), QStringLiteral("site.qph")}));
}

QTEST_GUILESS_MAIN(TestConvert)
#include "test_convert.moc"
