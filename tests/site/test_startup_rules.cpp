// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup_rules.h"

#include "scripted_prompter.h"
#include "site_messages.h"

#include <QDir>
#include <QTest>

using namespace pkp;

// Checks the rules that decide what happens when the program starts: how a stored version stamp is
// shown and compared, which project a command line names, and what the about title says. The slots
// ending in _data fill a table, and Qt Test runs the slot of the matching name once for each row
// of it. No state is shared between slots; the one that can prompt makes its own ScriptedPrompter
// and reads back the prompts recorded there.
class StartupRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stampText_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        // Widening 1.3f gives about 1.2999999523, so the text has to come from a rounded value to
        // read 1.3.
        QTest::newRow("1.3") << double(1.3f) << QStringLiteral("1.3");
        QTest::newRow("1.21") << double(1.21f) << QStringLiteral("1.21");
        QTest::newRow("2") << 2.0 << QStringLiteral("2");
        QTest::newRow("1.2") << double(1.2f) << QStringLiteral("1.2");
    }
    void stampText()
    {
        QFETCH(double, stored);
        QFETCH(QString, shown);
        // Qualified because the slot has the same name and would otherwise be found first.
        QCOMPARE(pkp::stampText(stored), shown);
    }

    void stampIsComparedInSinglePrecision()
    {
        // As doubles, 1.24f widened (about 1.2400000095) and 1.24 differ; they count as the same
        // stamp only once both are narrowed to float.
        QCOMPARE(compareStamp(true, double(1.24f)), StampAge::Current);
        QCOMPARE(compareStamp(true, 1.24), StampAge::Current); // written as a double elsewhere
        QCOMPARE(compareStamp(true, double(1.3f)), StampAge::Newer);
        QCOMPARE(compareStamp(true, double(1.23f)), StampAge::Older);
        // With false as first argument the number is not judged: 0.0 would otherwise be Older, as
        // 1.23 is.
        QCOMPARE(compareStamp(false, 0.0), StampAge::Current);
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("given");
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("quoted upper")
            << QStringLiteral("\"/x/My Site.QPH\"") << true << QStringLiteral("/x/My Site.QPH");
        QTest::newRow("plain") << QStringLiteral("/x/a.qph") << true << QStringLiteral("/x/a.qph");
        // An argument of the wrong kind is still reported as given, but without a path.
        QTest::newRow("txt") << QStringLiteral("/x/a.txt") << true << QString();
        QTest::newRow("short") << QStringLiteral(".qph") << true << QString();
        QTest::newRow("relative") << QStringLiteral("b.qph") << true
                                  << QDir::current().absoluteFilePath("b.qph");
    }
    void commandLine()
    {
        QFETCH(QString, text);
        QFETCH(bool, given);
        QFETCH(QString, path);
        const CommandLineFile file = projectFromCommandLine(text);
        QCOMPARE(file.given, given);
        // A missing path is compared as an empty string, which the rows write as QString().
        QCOMPARE(file.path.value_or(QString()), path);
    }

    void theProjectToOpenAtStart_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("prompts");
        QTest::newRow("none") << "" << false << QStringList{};
        QTest::newRow("a project") << "/tmp/site.qph" << true << QStringList{};
        QTest::newRow("a bad name")
            << "site.txt" << false << QStringList{warning(pkp::msg::kBadFileName)};
    }
    void theProjectToOpenAtStart()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, opened);
        QFETCH(QStringList, prompts);
        ScriptedPrompter prompter;
        const std::optional<QString> path = pkp::projectToOpenAtStart(commandLine, prompter);
        QCOMPARE(bool(path), opened);
        QCOMPARE(prompter.prompts, prompts);
    }

    void aboutTitleShowsTwoDecimals()
    {
        QCOMPARE(aboutTitle(), QStringLiteral("ぽこぺHTML v1.24"));
    }
};

QTEST_GUILESS_MAIN(StartupRulesTest)
#include "test_startup_rules.moc"
