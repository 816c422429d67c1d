// SPDX-License-Identifier: GPL-3.0-or-later
// The recent-file list read by position, inside and outside its five entries.
#include "recent_files.h"
#include "settings_store.h"

#include <QTemporaryDir>
#include <QTest>

#include <climits>

namespace {

// Counts the writes the list makes; each one is a flush of the settings file.
struct CountingSettings : pkp::QtSettingsStore {
    using QtSettingsStore::QtSettingsStore;
    // Like the other overrides, counts the call and then passes it on, so the values really reach
    // the file and can be read back by a second store.
    void setValue(const QString& s, const QString& k, const QString& v) override
    {
        ++writes;
        QtSettingsStore::setValue(s, k, v);
    }
    void remove(const QString& s, const QString& k) override
    {
        ++writes;
        QtSettingsStore::remove(s, k);
    }
    // Counts as one write however many values are handed over, which is what
    // theListIsStoredInOneWrite relies on.
    void setValues(const QString& s, const Values& v) override
    {
        ++writes;
        QtSettingsStore::setValues(s, v);
    }
    void removeKeys(const QString& s, const QStringList& k) override
    {
        ++writes;
        QtSettingsStore::removeKeys(s, k);
    }
    int writes = 0;
};

} // namespace

// One test reads the list by number, the other counts writes and reads the result through a new
// store. Both use a settings file in a temporary folder of their own.
class RecentFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entryByNumber_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("expected");
        // Entries count from one with the newest first: after adding a to e, number 1 is /e.qph
        // and number 5 is /a.qph.
        QTest::newRow("first") << 1 << "/e.qph";
        QTest::newRow("last") << 5 << "/a.qph";
        QTest::newRow("zero") << 0 << "";
        QTest::newRow("one past the end") << 6 << "";
        QTest::newRow("negative") << -1 << "";
        // Subtracting one from INT_MIN overflows, so the range has to be checked before the number
        // is turned into an index.
        QTest::newRow("far out") << INT_MIN << "";
    }
    void entryByNumber()
    {
        QFETCH(int, number);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        pkp::QtSettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
        pkp::RecentFileList recent(settings);
        // Exactly fills the five places, so number 6 is the first one outside.
        for (const char* path : {"/a.qph", "/b.qph", "/c.qph", "/d.qph", "/e.qph"})
            recent.add(QString::fromLatin1(path));
        QCOMPARE(recent.entry(number), expected);
    }

    void theListIsStoredInOneWrite()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("settings.ini"));
        CountingSettings settings(ini);
        pkp::RecentFileList recent(settings);
        recent.add(QStringLiteral("/a.qph"));
        recent.add(QStringLiteral("/b.qph"));
        // The second add changes two entries, /b.qph at 1 and /a.qph moved to 2, yet costs a
        // single write.
        QCOMPARE(settings.writes, 2);
        // A second store on the same path shows that the values can be read back by someone other
        // than the writer.
        pkp::QtSettingsStore reread(ini);
        QCOMPARE(reread.value(QStringLiteral("OldOpenFile"), QStringLiteral("1"), {}),
                 QStringLiteral("/b.qph"));
        QCOMPARE(reread.value(QStringLiteral("OldOpenFile"), QStringLiteral("2"), {}),
                 QStringLiteral("/a.qph"));
        recent.clear();
        // Clearing both entries is again one write.
        QCOMPARE(settings.writes, 3);
        pkp::QtSettingsStore cleared(ini);
        // Getting the default back shows that the key is gone, not stored as an empty text.
        QCOMPARE(cleared.value(QStringLiteral("OldOpenFile"), QStringLiteral("1"),
                               QStringLiteral("none")),
                 QStringLiteral("none"));
    }
};

QTEST_MAIN(RecentFilesTest)
#include "test_recent_files.moc"
