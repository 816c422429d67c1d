// The recent-file list read by position, inside and outside its five entries.
#include "recent_files.h"
#include "settings_store.h"

#include <QTemporaryDir>
#include <QTest>

#include <climits>

class RecentFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entryByNumber_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << 1 << "/e.qph";
        QTest::newRow("last") << 5 << "/a.qph";
        QTest::newRow("zero") << 0 << "";
        QTest::newRow("one past the end") << 6 << "";
        QTest::newRow("negative") << -1 << "";
        QTest::newRow("far out") << INT_MIN << "";
    }
    void entryByNumber()
    {
        QFETCH(int, number);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        pkp::QtSettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
        pkp::RecentFileList recent(settings);
        for (const char* path : {"/a.qph", "/b.qph", "/c.qph", "/d.qph", "/e.qph"})
            recent.add(QString::fromLatin1(path));
        QCOMPARE(recent.entry(number), expected);
    }
};

QTEST_MAIN(RecentFilesTest)
#include "test_recent_files.moc"
