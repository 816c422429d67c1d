#include "maintenance.h"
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

using pkp::PageRow;

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString longTitle(int number)
{
    return QStringLiteral("%1 ").arg(number, 3, 10, QLatin1Char('0')) +
           QString(220, QChar(0x3042)); // 660 bytes, a few rows to a database page
}

fixture::ProjectSpec manyPages(int count)
{
    fixture::ProjectSpec spec;
    spec.mainTitle = QStringLiteral("大きなサイト");
    spec.backName = QStringLiteral("戻る");
    spec.backUrl = QStringLiteral("http://example.com/");
    spec.color = 4;
    spec.editLinkPosition = 3;
    spec.htmlCounter = count;
    for (int i = 0; i < count; ++i)
        spec.pages.push_back(
            {longTitle(i), QStringLiteral("qph%1.htm").arg(i, 5, 10, QLatin1Char('0')), i % 7 + 1});
    return spec;
}

struct Snapshot {
    pkp::MainRecord main;
    std::vector<PageRow> pages;
};

std::optional<Snapshot> snapshot(const QString& path)
{
    pkp::ProjectDatabase project;
    if (!project.open(path))
        return std::nullopt;
    const auto main = project.readMainRecord();
    if (!main)
        return std::nullopt;
    return Snapshot{*main, project.readPages()};
}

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

bool intact(const QString& path)
{
    pkp::Database db;
    if (!db.openExclusive(path))
        return false;
    pkp::Statement check(db, "PRAGMA integrity_check");
    return check.step() && check.text(0) == QLatin1String("ok");
}

// --- reading the b-tree of a closed file, to damage one page of it on purpose ---

struct FileImage {
    QByteArray bytes;
    int pageSize = 0;

    explicit FileImage(const QByteArray& data) : bytes(data)
    {
        const int stored = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        pageSize = stored == 1 ? 65536 : stored;
    }
    qsizetype pageStart(int page) const { return qsizetype(page - 1) * pageSize; }
    qsizetype headerStart(int page) const { return pageStart(page) + (page == 1 ? 100 : 0); }
    int byteAt(qsizetype offset) const { return uchar(bytes[offset]); }
    int u16(qsizetype offset) const { return (byteAt(offset) << 8) | byteAt(offset + 1); }
    int u32(qsizetype offset) const
    {
        return int((quint32(byteAt(offset)) << 24) | (quint32(byteAt(offset + 1)) << 16) |
                   (quint32(byteAt(offset + 2)) << 8) | quint32(byteAt(offset + 3)));
    }
    qint64 varint(qsizetype& offset) const
    {
        qint64 value = 0;
        for (int i = 0; i < 9; ++i) {
            const int b = byteAt(offset++);
            if (i == 8)
                return (value << 8) | b;
            value = (value << 7) | (b & 0x7f);
            if (!(b & 0x80))
                break;
        }
        return value;
    }
    // The child pages of an interior table page, left to right.
    QList<int> children(int page) const
    {
        const qsizetype header = headerStart(page);
        QList<int> result;
        if (byteAt(header) != 0x05)
            return result;
        const int cells = u16(header + 3);
        for (int i = 0; i < cells; ++i)
            result << u32(pageStart(page) + u16(header + 12 + 2 * i));
        result << u32(header + 8);
        return result;
    }
    // The rowids held by a leaf table page.
    std::set<qint64> rowids(int page) const
    {
        const qsizetype header = headerStart(page);
        std::set<qint64> result;
        const int cells = u16(header + 3);
        for (int i = 0; i < cells; ++i) {
            qsizetype cell = pageStart(page) + u16(header + 8 + 2 * i);
            varint(cell); // payload size
            result.insert(varint(cell));
        }
        return result;
    }
};

int rootPage(const QString& path, const char* table)
{
    pkp::Database db;
    if (!db.openExclusive(path))
        return 0;
    pkp::Statement query(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1");
    query.bind(1, QString::fromLatin1(table));
    return query.step() ? query.integer(0, 0) : 0;
}

QMap<qint64, PageRow> pagesByRowid(const QString& path)
{
    pkp::Database db;
    QMap<qint64, PageRow> rows;
    if (!db.openExclusive(path))
        return rows;
    pkp::Statement query(db, "SELECT rowid, SubTitle, FileName, Color FROM t_Body");
    while (query.step())
        rows.insert(query.integer(0, 0), {query.text(1), query.text(2), query.integer(3, 0)});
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
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

} // namespace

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
    QVERIFY(fixture::execSql(path, QStringLiteral("DELETE FROM t_Body WHERE SortingKey > 10")));
    const auto before = snapshot(path);
    QVERIFY(before);
    const qint64 sizeBefore = QFileInfo(path).size();

    const auto error = pkp::compactInPlace(path);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));

    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("site.qph")});
    QVERIFY(QFileInfo(path).size() < sizeBefore);
    QVERIFY(intact(path));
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
    const QByteArray sourceBytes = fixture::readBytes(source);
    const auto before = snapshot(source);
    QVERIFY(before);

    const auto error = pkp::compactDatabase(source, destination);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));

    QCOMPARE(fixture::readBytes(source), sourceBytes);
    QVERIFY(QFileInfo(destination).size() < sourceBytes.size());
    const auto after = snapshot(destination);
    QVERIFY(after);
    compareMain(after->main, before->main);
    QCOMPARE(after->pages, before->pages);
    QCOMPARE(entries(dir.path()),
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

    const auto error = pkp::compactDatabase(source, other);

    QCOMPARE(error.value_or(QString()), QString::fromUtf8(pkp::msg::kFileExists) +
                                            QStringLiteral(" (") + other + QLatin1Char(')'));
    QCOMPARE(fixture::readBytes(source), sourceBytes);
    QCOMPARE(fixture::readBytes(other), otherBytes);
}

void TestMaintenance::fileHeldByAnotherProcess()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::makeProject(path, manyPages(3)));
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), path});
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(60000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    const QString busy = QString::fromUtf8(pkp::msg::kFileBusy);
    const auto toNew = pkp::compactDatabase(path, dir.filePath(QStringLiteral("new.qph")));
    const auto inPlace = pkp::compactInPlace(path);
    const auto repaired = pkp::repairDatabase(path, fixture::templatePath());

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(60000));
    QVERIFY(toNew && toNew->startsWith(busy));
    QVERIFY(inPlace && inPlace->startsWith(busy));
    QVERIFY(repaired && repaired->startsWith(busy));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("site.qph")});
}

void TestMaintenance::notADatabase_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("This is a letter, not a project file.\n").repeated(200);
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

    QVERIFY(compacted && compacted->startsWith(expected));
    QVERIFY(inPlace && inPlace->startsWith(expected));
    QVERIFY2(repaired && repaired->startsWith(expected), qPrintable(repaired.value_or(QString())));
    QCOMPARE(fixture::readBytes(path), content);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("letter.qph")});
}

void TestMaintenance::repairIntactFileLeavesItAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::makeProject(path, manyPages(20)));
    const QByteArray bytes = fixture::readBytes(path);

    const auto error = pkp::repairDatabase(path, fixture::templatePath());

    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(fixture::readBytes(path), bytes);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("site.qph")});
}

void TestMaintenance::repairDamagedPages_data()
{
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
    QVERIFY2(leaves.size() >= 5, "the fixture should spread t_Body over several pages");
    const int victim = leaves[leaves.size() / 2];
    const std::set<qint64> lost = image.rowids(victim);
    QVERIFY(!lost.empty());
    // The page's own header, or behind it the offsets of its first cells.
    const qsizetype start = image.headerStart(victim) + (wholeHeader ? 0 : 8);
    const int length = wholeHeader ? 64 : 6;
    image.bytes.replace(start, length, QByteArray(length, '\xff'));
    QVERIFY(fixture::writeBytes(path, image.bytes));
    QVERIFY(!intact(path));

    const auto error = pkp::repairDatabase(path, fixture::templatePath());
    QVERIFY2(!error, qPrintable(error.value_or(QString())));

    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("site.qph")});
    QVERIFY(intact(path));
    const auto after = snapshot(path);
    QVERIFY(after);
    compareMain(after->main, before->main);
    // Every page outside the damaged one comes back, in its order.
    std::vector<PageRow> expected;
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        if (!lost.count(it.key()))
            expected.push_back(it.value());
    }
    std::vector<PageRow> survivors;
    for (const PageRow& row : after->pages) {
        if (std::find(expected.begin(), expected.end(), row) != expected.end())
            survivors.push_back(row);
    }
    QCOMPARE(survivors, expected);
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
    QVERIFY(mainPage > 1);
    image.bytes.replace(image.headerStart(mainPage), 16, QByteArray(16, '\xff'));
    QVERIFY(fixture::writeBytes(path, image.bytes));

    const auto error = pkp::repairDatabase(path, fixture::templatePath());

    QVERIFY(error);
    QVERIFY2(error->startsWith(QString::fromUtf8(pkp::msg::kNoMainRecord)), qPrintable(*error));
    QCOMPARE(fixture::readBytes(path), image.bytes);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("site.qph")});
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0)
        return holdLocked(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestMaintenance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_maintenance.moc"
