// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert.h"
#include "maintenance.h"
#include "project_database.h"
#include "project_fixture.h"
#include "sqlite_db.h"
#include "staged_file.h"
#include "store_maintenance_messages.h"
#include "text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

// Interrupted runs. Each operation is run in a child that the kernel stops dead (SIGXFSZ) once a
// file it writes passes a size limit: a crash part-way at a point that does not depend on timing.

namespace {

// 1,500 pages of about 600 bytes each, added in one statement.
bool makeLargeProject(const QString& path, double stamp)
{
    fixture::ProjectSetup setup;
    setup.aplVersion = stamp;
    setup.mainTitle = QStringLiteral("大きなサイト");
    setup.htmlCounter = 1500;
    return fixture::makeProject(path, setup) &&
           fixture::execSql(
               path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
                                    "FROM n WHERE i < 1499) "
                                    "INSERT INTO t_Body (SortingKey, SubTitle, FileName, Color) "
                                    "SELECT i + 1, i || ' ' || replace(hex(zeroblob(200)), "
                                    "'00', 'あ'), printf('qph%05d.htm', i), 1 FROM n"));
}

// A project with a single page, for the tests in which the size of the file does not matter.
fixture::ProjectSetup smallProject()
{
    fixture::ProjectSetup setup;
    setup.mainTitle = QStringLiteral("小さなサイト");
    setup.pages = {{QStringLiteral("ページ"), QStringLiteral("qph00000.htm"), 2}};
    return setup;
}

// Gives -1 when the file cannot be opened or the count cannot be read, which keeps a failure apart
// from an empty table.
qint64 pageCount(const QString& path)
{
    pkp::Database db;
    if (!db.openExclusive(path))
        return -1;
    pkp::Statement count(db, "SELECT count(*) FROM t_Body");
    return count.step() ? count.integer(0, -1) : -1;
}

// Overwrites the header of a page in the middle of the file, where t_Body's leaves lie.
bool damageMiddlePage(const QString& path)
{
    QByteArray bytes = fixture::readBytes(path);
    // SQLite keeps the page size in bytes 16 and 17 of the file, high byte first: 0x10 0x00 is
    // 4,096.
    const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    // Dividing by the page size first and multiplying last lands on a page boundary. With 101
    // pages of 4,096 bytes this is 50 * 4,096 = 204,800.
    const qsizetype middle = (bytes.size() / pageSize / 2) * pageSize;
    // A leaf's header is 8 bytes long. The file keeps its length, so only this page becomes
    // unreadable.
    bytes.replace(middle, 8, QByteArray(8, '\xff'));
    return fixture::writeBytes(path, bytes);
}

// Maps an operation name to its call, both for the child that is to crash and for the parent that
// runs the operation again. Only compact and writeFile use the destination. A name that matches
// none of the tests below runs the conversion, so a misspelt name does not show up as an error.
pkp::Result<void> runOperation(const QString& operation, const QString& path,
                               const QString& destination)
{
    if (operation == QLatin1String("compact"))
        return pkp::compactDatabase(path, destination);
    if (operation == QLatin1String("compactInPlace"))
        return pkp::compactInPlace(path);
    if (operation == QLatin1String("repair"))
        return pkp::repairDatabase(path, fixture::templatePath());
    if (operation == QLatin1String("writeFile"))
        return pkp::writeFileBytes(destination, QByteArray(200000, 'x'));
    return pkp::convertOldProject(QFileInfo(path).absolutePath() + QLatin1Char('/'), path,
                                  fixture::templatePath());
}

// Runs as the child: no file it writes may grow past `limit` bytes, and no core is dumped.
int runLimited(qint64 limit, const QString& operation, const QString& path,
               const QString& destination)
{
    // The kernel's default answer to SIGXFSZ ends the process with a core dump, so the core size
    // is set to zero as well.
    const rlimit noCore{0, 0};
    const rlimit size{rlim_t(limit), rlim_t(limit)};
    // Exit code 3 means the limits could not be set, 1 that the operation returned an error, and 0
    // that it finished. All three are normal exits, so the parent, which expects a crash, fails
    // its check on each of them.
    if (setrlimit(RLIMIT_CORE, &noCore) != 0 || setrlimit(RLIMIT_FSIZE, &size) != 0)
        return 3;
    return runOperation(operation, path, destination) ? 0 : 1;
}

} // namespace

// The parent process runs these tests and starts its own executable again with --limited to get a
// run that is killed part-way. It then looks at what the child left in the folder, and checks that
// the next operation, or just opening the project, clears it away. Other tests place leftovers by
// hand or keep a StagedFile alive to stand for a run that has not ended.
class TestInterrupted : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void crashPartWay_data();
    void crashPartWay();
    void leftoversOfEndedRunsRemoved_data();
    void leftoversOfEndedRunsRemoved();
    void killedRunToAnotherNameIsSwept_data();
    void killedRunToAnotherNameIsSwept();
    void openSweepsOnlyEndedStagedFiles();
    void killedFileWriteIsSweptAtOpen();
    void stagedFileInUseKept();
    void nameTakenMeanwhileIsKept();

private:
    // Built once and copied for each case.
    QTemporaryDir fixtures_;
};

// Qt Test calls this once before the other slots. The two files differ in their stamp: the
// conversion needs the old one as its source, the other operations take the current one.
void TestInterrupted::initTestCase()
{
    QVERIFY(makeLargeProject(fixtures_.filePath(QStringLiteral("current.qph")), double(1.24f)));
    QVERIFY(makeLargeProject(fixtures_.filePath(QStringLiteral("old.qph")), double(1.2f)));
}

void TestInterrupted::crashPartWay_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("reopen");
    for (const char* operation : {"compact", "compactInPlace", "repair", "convert"}) {
        for (double fraction : {0.05, 0.3, 0.6})
            QTest::addRow("%s at %.2f", operation, fraction)
                << QString::fromLatin1(operation) << fraction << false;
    }
    // Or the user just opens the project again.
    for (const char* operation : {"compactInPlace", "convert"})
        QTest::addRow("%s, then open", operation) << QString::fromLatin1(operation) << 0.3 << true;
}

// Copies a prepared project, lets a child crash on it, and checks that the user's file is
// unchanged. After that either the project is opened or the same operation is run to its end, and
// the folder must hold only the files that belong there.
void TestInterrupted::crashPartWay()
{
    QFETCH(QString, operation);
    QFETCH(double, fraction);
    QFETCH(bool, reopen);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    const QString destination = dir.filePath(QStringLiteral("small.qph"));
    const bool converting = operation == QLatin1String("convert");
    QVERIFY(QFile::copy(
        fixtures_.filePath(converting ? QStringLiteral("old.qph") : QStringLiteral("current.qph")),
        path));
    // Counted while the file is whole, before the repair case damages it.
    const qint64 pages = pageCount(path);
    if (operation == QLatin1String("repair")) {
        QVERIFY(damageMiddlePage(path));
        // Confirms that the damage is one SQLite notices. Without it the repair would have nothing
        // to mend and might not write enough to reach the limit.
        QVERIFY(!fixture::passesIntegrityCheck(path));
    }
    const QByteArray before = fixture::readBytes(path);
    // For a project of 1,000,000 bytes and a fraction of 0.3, a file the child writes may reach
    // 300,000 bytes.
    const qint64 limit = qint64(double(before.size()) * fraction);

    QProcess child;
    child.setWorkingDirectory(QDir::tempPath());
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--limited"), QString::number(limit), operation, path, destination});
    QVERIFY(child.waitForFinished(120000));
    // An operation that finished, or that returned an error, would end in a normal exit. Only
    // death by a signal counts as the crash wanted here.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The crash left the user's file as it was and nothing under the name they chose.
    QCOMPARE(fixture::readBytes(path), before);
    QVERIFY(!QFileInfo::exists(destination));

    if (reopen) {
        pkp::ProjectDatabase project;
        const auto opened = project.open(path, pkp::ProjectDatabase::Check::TablesOnly);
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        project.close();
        // The open by itself has to clear the leftovers, and the next line shows that it does so
        // without changing the project.
        QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("site.qph")});
        QCOMPARE(fixture::readBytes(path), before);
        return;
    }

    // What the crashed run left does not stand in the way of the next one, which cleans up.
    const auto error = runOperation(operation, path, destination);
    QVERIFY2(error.ok(), qPrintable(error.error()));
    const QStringList expected =
        operation == QLatin1String("compact")
            ? QStringList{QStringLiteral("site.qph"), QStringLiteral("small.qph")}
            : QStringList{QStringLiteral("site.qph")};
    QCOMPARE(fixture::folderEntries(dir.path()), expected);
    const QString result = operation == QLatin1String("compact") ? destination : path;
    QVERIFY(fixture::passesIntegrityCheck(result));
    // The repair cannot bring back the rows of the overwritten page, so its count is not compared.
    if (operation != QLatin1String("repair"))
        QCOMPARE(pageCount(result), pages);
}

void TestInterrupted::leftoversOfEndedRunsRemoved_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("compaction in place") << true;
    QTest::newRow("repair") << false;
}

// Puts leftovers of several kinds beside a sound project and runs one operation. Both operations
// have to clear all of them, including those that another kind of run would have left.
void TestInterrupted::leftoversOfEndedRunsRemoved()
{
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::makeProject(path, smallProject()));
    // The names earlier versions used, and the random ones of a crashed run with its journal.
    const QStringList leftovers = {pkp::compactTempStem(path),
                                   pkp::repairTempStem(path),
                                   pkp::compactTempStem(path) + "x1",
                                   pkp::repairTempStem(path) + "y2",
                                   pkp::repairTempStem(path) + "y2-journal",
                                   pkp::conversionTempStem(path) + "z3"};
    for (const QString& leftover : leftovers)
        QVERIFY(fixture::writeBytes(leftover, "earlier attempt"));
    // Read after the leftovers are in place and just before the operation, as the state that the
    // repair has to preserve.
    const QByteArray bytes = fixture::readBytes(path);

    const auto error =
        inPlace ? pkp::compactInPlace(path) : pkp::repairDatabase(path, fixture::templatePath());

    QVERIFY2(error.ok(), qPrintable(error.error()));
    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("site.qph")});
    // A repair of a sound project must not change a byte. Compaction may rewrite the file, so
    // there only the integrity check applies.
    if (!inPlace)
        QCOMPARE(fixture::readBytes(path), bytes);
    QVERIFY(fixture::passesIntegrityCheck(path));
}

void TestInterrupted::killedRunToAnotherNameIsSwept_data()
{
    QTest::addColumn<bool>("compactAgain");
    QTest::newRow("compaction to another name") << true;
    QTest::newRow("opening the project") << false;
}

// The killed compaction was building small.qph, while the next one builds other.qph. The leftover
// therefore does not carry the name of the new destination, and has to be found by the form of its
// name in the folder.
void TestInterrupted::killedRunToAnotherNameIsSwept()
{
    QFETCH(bool, compactAgain);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    const QString first = dir.filePath(QStringLiteral("small.qph"));
    const QString second = dir.filePath(QStringLiteral("other.qph"));
    QVERIFY(QFile::copy(fixtures_.filePath(QStringLiteral("current.qph")), path));
    // A third of the source is too little for the compacted copy, so the child is stopped before
    // it can finish.
    const qint64 limit = fixture::readBytes(path).size() / 3;
    QProcess child;
    child.setWorkingDirectory(QDir::tempPath());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--limited"), QString::number(limit), QStringLiteral("compact"),
                 path, first});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(fixture::folderEntries(dir.path()).size() > 1); // the killed run's staged file

    QStringList expected{QStringLiteral("site.qph")};
    if (compactAgain) {
        const auto compacted = pkp::compactDatabase(path, second);
        QVERIFY2(compacted.ok(), qPrintable(compacted.error()));
        expected.append(QStringLiteral("other.qph"));
    } else {
        pkp::ProjectDatabase project;
        const auto opened = project.open(path);
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
    }

    // The listing is compared in sorted order, where other.qph comes before site.qph.
    expected.sort();
    QCOMPARE(fixture::folderEntries(dir.path()), expected);
}

// Only a staged file's own form of name counts, and only once its run has ended.
void TestInterrupted::openSweepsOnlyEndedStagedFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::makeProject(path, smallProject()));
    // The form shared by these names is a project name, a marker between two # signs, and an
    // ending of small letters and digits, with or without -journal after it.
    const QStringList ended = {QStringLiteral("a.qph#condqphfiletemp#k3x9"),
                               QStringLiteral("a.qph#condqphfiletemp#k3x9-journal"),
                               QStringLiteral("b.qph#repqphfiletemp#zz1"),
                               QStringLiteral("c.qph#cnvqphfiletemp#q1-journal"),
                               QStringLiteral("n.qph#newqphfiletemp#r2d2")};
    // Each of these departs from that form: no project name in front, a file extension after the
    // marker, no ending at all, capital letters in the ending, text after -journal, or no marker.
    // They must stay because they could be the user's own files.
    const QStringList others = {QStringLiteral("#condqphfiletemp#abc"),
                                QStringLiteral("notes#condqphfiletemp#.txt"),
                                QStringLiteral("d.qph#condqphfiletemp#"),
                                QStringLiteral("e.qph#repqphfiletemp#ABC"),
                                QStringLiteral("f.qph#repqphfiletemp#x1-journal.bak"),
                                QStringLiteral("qph00000.htm")};
    for (const QString& name : ended + others)
        QVERIFY(fixture::writeBytes(dir.filePath(name), "bytes"));
    pkp::StagedFile live; // a compaction into another name, still running
    // The object stays in scope until the test ends, so its file still belongs to a running
    // operation when the project is opened.
    QVERIFY(live.create(pkp::compactTempStem(dir.filePath(QStringLiteral("g.qph")))).ok());

    pkp::ProjectDatabase project;
    const auto opened = project.open(path);

    QVERIFY2(opened.ok(), qPrintable(opened.error()));
    QStringList expected = others;
    // The ending of the live file's name is chosen at run time, so the name is taken from the
    // object.
    expected << QStringLiteral("site.qph") << QFileInfo(live.path()).fileName();
    expected.sort();
    QCOMPARE(fixture::folderEntries(dir.path()), expected);
    for (const QString& name : others)
        QCOMPARE(fixture::readBytes(dir.filePath(name)), QByteArray("bytes"));
}

// Kills a plain file write, not a database operation. The child tries to write 200,000 bytes under
// a limit of 4,096, so it dies while its data is still in a temporary file and index.htm keeps the
// old text. Opening the project in that folder then removes the temporary.
void TestInterrupted::killedFileWriteIsSweptAtOpen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    const QString index = dir.filePath(QStringLiteral("index.htm"));
    QVERIFY(fixture::makeProject(path, smallProject()));
    QVERIFY(fixture::writeBytes(index, "old index"));
    QProcess child;
    child.setWorkingDirectory(QDir::tempPath());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--limited"), QStringLiteral("4096"), QStringLiteral("writeFile"),
                 path, index});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(fixture::readBytes(index), QByteArray("old index"));
    QCOMPARE(fixture::folderEntries(dir.path()).size(), 3); // the killed write's temporary

    pkp::ProjectDatabase project;
    const auto opened = project.open(path);

    QVERIFY2(opened.ok(), qPrintable(opened.error()));
    QCOMPARE(fixture::folderEntries(dir.path()),
             QStringList({QStringLiteral("index.htm"), QStringLiteral("site.qph")}));
}

// Two staged files share the stem of the same destination, one held by a live object and one left
// by an ended run. The compaction must remove the second, leave the first alone and still put its
// own result under the chosen name.
void TestInterrupted::stagedFileInUseKept()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("site.qph"));
    const QString destination = dir.filePath(QStringLiteral("small.qph"));
    QVERIFY(fixture::makeProject(source, smallProject()));
    pkp::StagedFile live; // another compaction into the same name, still running
    QVERIFY(live.create(pkp::compactTempStem(destination)).ok());
    QVERIFY(fixture::writeBytes(pkp::compactTempStem(destination) + "old", "ended run"));

    const auto error = pkp::compactDatabase(source, destination);

    QVERIFY2(error.ok(), qPrintable(error.error()));
    // In sorted order the live file comes last, because its name begins with small.qph and goes on
    // from there.
    QCOMPARE(fixture::folderEntries(dir.path()),
             QStringList({QStringLiteral("site.qph"), QStringLiteral("small.qph"),
                          QFileInfo(live.path()).fileName()}));
    live.discard();
    QCOMPARE(fixture::folderEntries(dir.path()),
             QStringList({QStringLiteral("site.qph"), QStringLiteral("small.qph")}));
}

// The name was free when the copy was begun and is taken by the time it is finished. commitAsNew
// must then refuse with the message for an existing file and not replace it.
void TestInterrupted::nameTakenMeanwhileIsKept()
{
    QTemporaryDir dir;
    const QString destination = dir.filePath(QStringLiteral("small.qph"));
    {
        // The inner block ends the life of the staged file before the folder is listed, so the
        // listing shows that an uncommitted copy removes itself.
        pkp::StagedFile staged;
        QVERIFY(staged.create(pkp::compactTempStem(destination)).ok());
        QVERIFY(staged.copyFrom(fixture::templatePath()).ok());
        // Someone else's file under the chosen name, made while the copy was being built.
        QVERIFY(fixture::writeBytes(destination, "someone else's"));

        const auto placed = staged.commitAsNew(destination);

        QVERIFY(!placed.ok());
        QVERIFY2(placed.error().startsWith(QString::fromUtf8(pkp::msg::kFileExists)),
                 qPrintable(placed.error()));
    }
    QCOMPARE(fixture::readBytes(destination), QByteArray("someone else's"));
    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("small.qph")});
}

// Written out instead of using the Qt Test macro because the same executable also serves as the
// child. The child's command line has six entries: the program, --limited, the limit, the
// operation, the path and the destination. That branch returns before a QCoreApplication or a test
// object exists, so the child does nothing but the one operation. The parent needs the application
// object to find the path of its own executable.
int main(int argc, char** argv)
{
    if (argc == 6 && qstrcmp(argv[1], "--limited") == 0)
        return runLimited(QByteArray(argv[2]).toLongLong(), QString::fromLocal8Bit(argv[3]),
                          QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    QCoreApplication app(argc, argv);
    TestInterrupted test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_interrupted.moc"
