// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance_messages.h"
#include "scripted_platform.h"
#include "settings_store.h"
#include "version_notice.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Whole lists are compared, so the order of the two warnings counts as well as their text.
const QStringList kUpgrade = {warning(pkp::msg::kVersionUp), warning(pkp::msg::kReadReadme)};
const QStringList kOutdated = {warning(pkp::msg::kVersionOld), warning(pkp::msg::kUseNewVersion)};

} // namespace

class TestVersionNotice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void versionText();
    void notice_data();
    void notice();
};

void TestVersionNotice::versionText()
{
    // Two digits, a point and two decimals, padded with zeros: 1.24 gives 01.24. At this fixed
    // width, text order agrees with number order.
    QCOMPARE(pkp::versionText(1.24f), QStringLiteral("01.24"));
    QCOMPARE(pkp::versionText(12.5f), QStringLiteral("12.50"));
}

void TestVersionNotice::notice_data()
{
    // Tells a missing entry from one stored as empty text; both are expected to give the upgrade
    // notice.
    QTest::addColumn<bool>("hasStored");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("firstStart");
    QTest::addColumn<QStringList>("nextStart");
    QTest::addColumn<QString>("storedAfter");
    QTest::newRow("first start") << false << QString() << kUpgrade << QStringList() << "01.24";
    QTest::newRow("empty text") << true << QString() << kUpgrade << QStringList() << "01.24";
    QTest::newRow("after 01.20") << true << "01.20" << kUpgrade << QStringList() << "01.24";
    // Four characters instead of five: 01.2 sorts before 01.24 and counts as older.
    QTest::newRow("shorter text") << true << "01.2" << kUpgrade << QStringList() << "01.24";
    // A newer stored version is not overwritten, so the warning comes back at the next start.
    QTest::newRow("under a newer 01.30") << true << "01.30" << kOutdated << kOutdated << "01.30";
    QTest::newRow("same version") << true << "01.24" << QStringList() << QStringList() << "01.24";
    // The text past the fifth character does not count, and the stored value keeps its tail.
    QTest::newRow("same five characters")
        << true << "01.24 beta 3" << QStringList() << QStringList() << "01.24 beta 3";
}

void TestVersionNotice::notice()
{
    QFETCH(bool, hasStored);
    QFETCH(QString, stored);
    QFETCH(QStringList, firstStart);
    QFETCH(QStringList, nextStart);
    QFETCH(QString, storedAfter);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    if (hasStored)
        pkp::QtSettingsStore(ini).setValue(QStringLiteral("Version"), QStringLiteral("LastVersion"),
                                           stored);

    // Both rounds use one file, so the second sees what the first stored. The prompter is new in
    // each round, so prompts do not add up.
    for (const QStringList& expected : {firstStart, nextStart}) {
        pkp::QtSettingsStore settings(ini); // each start reads the store afresh
        ScriptedPrompter prompter;
        pkp::showVersionNotice(settings, prompter);
        QCOMPARE(prompter.prompts, expected);
    }

    // Read through plain QSettings, which checks the group and key in the file independently of
    // the store class.
    QSettings check(ini, QSettings::IniFormat);
    QCOMPARE(check.value(QStringLiteral("Version/LastVersion")).toString(), storedAfter);
    // The recent-file list has a section of its own.
    QCOMPARE(check.childGroups(), QStringList{QStringLiteral("Version")});
}

QTEST_GUILESS_MAIN(TestVersionNotice)
#include "test_version_notice.moc"
