// SPDX-License-Identifier: GPL-3.0-or-later
// The project's settings by name: stored all together or not at all, read back as stored,
// and a project without the table reads as having none.
#include "project_database.h"
#include "project_fixture.h"
#include "settings_table.h"
#include "sqlite_db.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

namespace {

// Checks that project settings survive a reopen, that a project lacking their table gains it at
// its first write, and that one refused change undoes a whole write. Most cases write through a
// ProjectDatabase, let it go out of scope, then call storedIn, which opens the file anew, so the
// values come from the file and not from an object still open. tableSql compares the table made by
// a write with the one in a fresh project. The last case needs no file: it feeds single texts to
// settingFlag and settingNumber.
SettingValues storedIn(const QString& path)
{
    ProjectDatabase project;
    if (!project.open(path))
        return {{QStringLiteral("error"), QStringLiteral("cannot open")}};
    const Result<SettingValues> values = project.settings().readAll();
    // A failed read becomes an entry named "error", which matches no map expected here, so the
    // comparison fails instead of taking the failure for an empty table.
    return values ? *values : SettingValues{{QStringLiteral("error"), values.error()}};
}

// Returns the CREATE text SQLite keeps for the table, or an empty string both when the open fails
// and when the table is absent.
QString tableSql(const QString& path)
{
    Database db;
    if (!db.openExclusive(path))
        return {};
    Statement query(db, "SELECT sql FROM sqlite_master WHERE name = 't_Setting'");
    return query.step() ? query.text(0) : QString();
}

} // namespace

class TestSettingsTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writtenValuesReadBackAfterReopening()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.qph"));
        QVERIFY(fixture::makeProject(path));
        {
            ProjectDatabase project;
            QVERIFY(project.open(path));
            // A new project has the table but no rows, so whatever is read later was put there by
            // the writes below.
            QCOMPARE(*project.settings().readAll(), SettingValues());
            QVERIFY(project.settings().write({{QStringLiteral("a"), QStringLiteral("1")},
                                              {QStringLiteral("画像"), QStringLiteral("640")}}));
            // The second write covers both ways to change a stored name: "a" goes from 1 to 0, and
            // nullopt removes the other, which leaves one entry.
            QVERIFY(project.settings().write({{QStringLiteral("a"), QStringLiteral("0")},
                                              {QStringLiteral("画像"), std::nullopt}}));
            const SettingValues expected{{QStringLiteral("a"), QStringLiteral("0")}};
            QCOMPARE(*project.settings().readAll(), expected);
        }
        const SettingValues expected{{QStringLiteral("a"), QStringLiteral("0")}};
        QCOMPARE(storedIn(path), expected);
    }

    // A project made before the table reads as empty and gains the table at its first write.
    void aProjectWithoutTheTable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.qph"));
        QVERIFY(fixture::makeProject(path));
        QVERIFY(fixture::execSql(path, QStringLiteral("DROP TABLE t_Setting")));
        // Taken after the table is dropped, so the comparison below shows that opening and reading
        // alone neither create the table nor change a byte.
        const QByteArray before = fixture::readBytes(path);
        QCOMPARE(storedIn(path), SettingValues());
        QCOMPARE(fixture::readBytes(path), before);

        {
            ProjectDatabase project;
            QVERIFY(project.open(path));
            QVERIFY(project.settings().write({{QStringLiteral("b"), QStringLiteral("x")}}));
        }
        const SettingValues expected{{QStringLiteral("b"), QStringLiteral("x")}};
        QCOMPARE(storedIn(path), expected);
        // Made as the template defines it, so the file stays the template's shape.
        const QString fresh = dir.filePath(QStringLiteral("fresh.qph"));
        QVERIFY(fixture::makeProject(fresh));
        // Without this check two failed lookups would give two empty strings, and the comparison
        // below would pass.
        QVERIFY(!tableSql(fresh).isEmpty());
        QCOMPARE(tableSql(path), tableSql(fresh));
    }

    // One change the file refuses leaves every other change of the same write unstored.
    void aRefusedWriteStoresNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.qph"));
        QVERIFY(fixture::makeProject(path));
        // Stored before the refusal is set up, so there is an old value that a partly kept write
        // would overwrite.
        QVERIFY(fixture::execSql(
            path, QStringLiteral("INSERT INTO t_Setting (Name, Value) VALUES ('kept', 'old')")));
        QVERIFY(fixture::refuseWritesUnless(path, "t_Setting", QStringLiteral("Value <> 'bad'"),
                                            QStringLiteral("no bad")));
        ProjectDatabase project;
        QVERIFY(project.open(path));
        QVERIFY(project.settings().readAll());
        // The new value for "kept" meets the condition and "bad" does not, so the write as a whole
        // must fail and take the acceptable change back with it.
        const Result<void> written =
            project.settings().write({{QStringLiteral("kept"), QStringLiteral("new")},
                                      {QStringLiteral("later"), QStringLiteral("bad")}});
        QVERIFY(!written);
        QVERIFY2(written.error().contains(QStringLiteral("no bad")), qPrintable(written.error()));
        const SettingValues expected{{QStringLiteral("kept"), QStringLiteral("old")}};
        // Read through the same open project: "kept" is still "old" and there is no "later".
        QCOMPARE(*project.settings().readAll(), expected);
    }

    // Values from a file are checked like typed ones: anything unexpected is the default.
    void storedTextsAsFlagsAndNumbers_data()
    {
        // The expected columns assume the defaults passed below: true for the flag, and 10 within
        // 0 to 100 for the number.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("number");
        QTest::newRow("one") << QStringLiteral("1") << true << 1;
        // The one row where the flag differs from its default of true, so it is the row that shows
        // the stored text is read at all.
        QTest::newRow("zero") << QStringLiteral("0") << false << 0;
        QTest::newRow("word") << QStringLiteral("yes") << true << 10;
        QTest::newRow("empty") << QString() << true << 10;
        QTest::newRow("in range") << QStringLiteral("50") << true << 50;
        // One past the upper end gives the default 10; it is not pulled back to 100, just as -1
        // below does not become 0.
        QTest::newRow("above range") << QStringLiteral("101") << true << 10;
        QTest::newRow("below range") << QStringLiteral("-1") << true << 10;
        QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999") << true << 10;
    }
    void storedTextsAsFlagsAndNumbers()
    {
        QFETCH(QString, stored);
        QFETCH(bool, flag);
        QFETCH(int, number);
        const SettingValues values{{QStringLiteral("n"), stored}};
        QCOMPARE(settingFlag(values, QStringLiteral("n"), true), flag);
        QCOMPARE(settingNumber(values, QStringLiteral("n"), 10, 0, 100), number);
        // A name that is not stored gives the caller's default; false and 7 differ from the
        // defaults used above, so a fixed fallback would show.
        QCOMPARE(settingFlag(values, QStringLiteral("missing"), false), false);
        QCOMPARE(settingNumber(values, QStringLiteral("missing"), 7, 0, 100), 7);
    }
};

QTEST_GUILESS_MAIN(TestSettingsTable)
#include "test_settings_table.moc"
