// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert.h"
#include "maintenance.h"
#include "project_database.h"
#include "project_fixture.h"
#include "store_messages.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Every path that hands a file to SQLite, given a file it must refuse: the file stays as it
// was byte for byte, nothing appears beside it, and one error names the reason.

namespace {

// A database file of another program: SQLite reads it, but it is no project.
QByteArray foreignDatabase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.db"));
    if (!fixture::execSql(path, QStringLiteral("CREATE TABLE notes (body TEXT);"
                                               "INSERT INTO notes VALUES ('kept');")))
        return {};
    return fixture::readBytes(path);
}

pkp::Result<void> runPath(const QString& route, const QString& path, const QString& folder)
{
    if (route == QLatin1String("open")) {
        pkp::ProjectDatabase project;
        return project.open(path);
    }
    if (route == QLatin1String("convert"))
        return pkp::convertOldProject(folder, path, fixture::templatePath());
    if (route == QLatin1String("compact"))
        return pkp::compactDatabase(path, folder + QStringLiteral("new.qph"));
    if (route == QLatin1String("compactInPlace"))
        return pkp::compactInPlace(path);
    return pkp::repairDatabase(path, fixture::templatePath());
}

} // namespace

class TestRefusedFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void staysAsItWas_data();
    void staysAsItWas();
};

void TestRefusedFiles::staysAsItWas_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    const QString notADatabase = QString::fromUtf8(pkp::msg::kNotADatabase);
    const QList<std::pair<const char*, QByteArray>> junk = {
        {"empty", QByteArray()},
        {"one byte", QByteArray("\n")},
        {"short text", QByteArray("not a project\n")},
        {"long text", QByteArray("This is a letter, not a project file.\n").repeated(300)},
        {"truncated header", QByteArray("SQLite format 3")},
    };
    for (const char* route : {"open", "convert", "compact", "compactInPlace", "repair"}) {
        for (const auto& [name, content] : junk)
            QTest::addRow("%s: %s", route, name)
                << QString::fromLatin1(route) << content << notADatabase;
    }
    // Compaction and repair take any sound database; opening and converting want a project.
    const QByteArray foreign = foreignDatabase();
    QTest::newRow("open: foreign database")
        << QStringLiteral("open") << foreign << QString::fromUtf8(pkp::msg::kNotAProject);
    QTest::newRow("convert: foreign database")
        << QStringLiteral("convert") << foreign << QStringLiteral("t_Main");
}

void TestRefusedFiles::staysAsItWas()
{
    QFETCH(QString, route);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.qph"));
    QVERIFY(fixture::writeBytes(path, content));

    const auto error = runPath(route, path, dir.path() + QLatin1Char('/'));

    QVERIFY(!error.ok());
    QVERIFY2(error.error().contains(reason), qPrintable(error.error()));
    QCOMPARE(fixture::readBytes(path), content);
    QCOMPARE(fixture::folderEntries(dir.path()), QStringList{QStringLiteral("site.qph")});
}

QTEST_GUILESS_MAIN(TestRefusedFiles)
#include "test_refused_files.moc"
