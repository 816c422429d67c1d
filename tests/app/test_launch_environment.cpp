// SPDX-License-Identifier: GPL-3.0-or-later
// Before any window: what the command line asks, whether a desktop session is there, and where
// the program's files lie.
#include "command_line.h"
#include "launch_environment.h"
#include "project_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

class LaunchEnvironmentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("request");
        // Every list begins with the program's name, as argv does, so the words under test start
        // at index 1.
        const auto line = [](std::initializer_list<const char*> words) {
            QStringList list{QStringLiteral("pokopehtml")};
            for (const char* word : words)
                list.append(QString::fromUtf8(word));
            return list;
        };
        // Requests go through the table as int, and the test casts the real result the same way
        // before comparing.
        const int start = int(CommandLineRequest::Start);
        const int unknown = int(CommandLineRequest::UnknownOption);
        QTest::newRow("nothing") << line({}) << start;
        QTest::newRow("a project") << line({"/home/u/site.qph"}) << start;
        QTest::newRow("a name in two words") << line({"my", "site.qph"}) << start;
        // This row and the next show where a dash matters: at the start of the first word after
        // the program name. In /x/-site.qph it comes later, and in site.qph -x it opens the second
        // word, so both simply start the program.
        QTest::newRow("a name with a dash inside") << line({"/x/-site.qph"}) << start;
        QTest::newRow("a dash after the name") << line({"site.qph", "-x"}) << start;
        QTest::newRow("--help") << line({"--help"}) << int(CommandLineRequest::Help);
        QTest::newRow("--help first of two")
            << line({"--help", "x"}) << int(CommandLineRequest::Help);
        QTest::newRow("--version") << line({"--version"}) << int(CommandLineRequest::Version);
        // Short forms, a lone dash and Qt's own -platform are refused here, although
        // desktopSessionAvailable() below does take -platform into account.
        QTest::newRow("-h") << line({"-h"}) << unknown;
        QTest::newRow("a lone dash") << line({"-"}) << unknown;
        QTest::newRow("-platform") << line({"-platform", "offscreen"}) << unknown;
        // A project file whose own name begins with a dash is taken for an option; given with its
        // folder, as in the /x/ row above, it is accepted.
        QTest::newRow("-site.qph") << line({"-site.qph"}) << unknown;
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, request);
        QCOMPARE(int(commandLineRequest(arguments)), request);
    }

    void commandLineAnswers()
    {
        QCOMPARE(versionLine(), QStringLiteral("ぽこぺHTML 1.24\n"));
        const QString usage =
            QStringLiteral("使い方: pokopehtml [プロジェクトファイル.qph | --help | --version]\n");
        // The help may go on after the usage line, while the refusal has to end with exactly that
        // line.
        QVERIFY(helpText().startsWith(usage));
        QCOMPARE(refusalText(QStringLiteral("-x")),
                 QStringLiteral("pokopehtml: 知らないオプションです: -x\n") + usage);
    }

    void desktopSession_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("available");
        const QStringList plain{QStringLiteral("pokopehtml")};
        // A null QByteArray stands for a variable that is not set, the empty one in the next row
        // for a variable set to nothing; neither counts as a session.
        QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray() << plain << false;
        QTest::newRow("empty values")
            << QByteArray("") << QByteArray("") << QByteArray("") << plain << false;
        QTest::newRow("X11") << QByteArray() << QByteArray(":0") << QByteArray() << plain << true;
        QTest::newRow("Wayland") << QByteArray() << QByteArray() << QByteArray("wayland-0") << plain
                                 << true;
        QTest::newRow("offscreen")
            << QByteArray("offscreen") << QByteArray() << QByteArray() << plain << true;
        QTest::newRow("-platform")
            << QByteArray() << QByteArray() << QByteArray()
            << QStringList{QStringLiteral("pokopehtml"), QStringLiteral("-platform"),
                           QStringLiteral("offscreen")}
            << true;
        // The option has to be a word by itself: a path that merely contains -platform is no sign
        // of a session.
        QTest::newRow("project named")
            << QByteArray() << QByteArray() << QByteArray()
            << QStringList{QStringLiteral("pokopehtml"), QStringLiteral("/x/-platform.qph")}
            << false;
    }
    void desktopSession()
    {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QStringList, arguments);
        QFETCH(bool, available);
        const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
        const QByteArray values[] = {platform, display, wayland};
        QByteArray saved[3];
        for (int i = 0; i < 3; ++i) {
            saved[i] = qgetenv(names[i]);
            // isNull() decides here, not isEmpty(), so that the row with empty values really sets
            // the variables to empty strings.
            values[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], values[i]);
        }
        // The result is held until the saved values are written back, because a failing QCOMPARE
        // leaves the function at once and would skip the second loop.
        const bool result = desktopSessionAvailable(arguments);
        for (int i = 0; i < 3; ++i)
            qputenv(names[i], saved[i]);
        QCOMPARE(result, available);
    }

    void buildTreeKeepsEverythingBesideTheProgram()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        // The template and the help page beside the program are enough to make bin both folders;
        // README.TXT is absent and does not change that.
        QVERIFY(fixture::writeBytes(bin + QStringLiteral("/q_pkphtm.qpa"), "x"));
        QVERIFY(fixture::writeBytes(bin + QStringLiteral("/help.htm"), "x"));
        const AppFolders folders = locateAppFolders(bin);
        QCOMPARE(folders.templateFolder, bin);
        QCOMPARE(folders.documentFolder, bin);
    }

    void installKeepsThemUnderShare()
    {
        QTemporaryDir dir;
        // The share folder is worked out from the parent of bin, so a prefix of another name, here
        // one with a space, has to work. The result is expected even though the share folder does
        // not exist yet.
        const QString prefix = dir.filePath(QStringLiteral("moved prefix"));
        QDir().mkpath(prefix + QStringLiteral("/bin"));
        const AppFolders folders = locateAppFolders(prefix + QStringLiteral("/bin"));
        QCOMPARE(folders.templateFolder, prefix + QStringLiteral("/share/pokopehtml"));
        QCOMPARE(folders.documentFolder, prefix + QStringLiteral("/share/pokopehtml"));

        const QString help = folders.documentFolder + QStringLiteral("/help.htm");
        // Missing files are expected as full paths and in a fixed order: template, help page,
        // README.TXT.
        QCOMPARE(missingAppFiles(folders),
                 QStringList({folders.templateFolder + QStringLiteral("/q_pkphtm.qpa"), help,
                              folders.documentFolder + QStringLiteral("/README.TXT")}));
        QDir().mkpath(folders.templateFolder);
        QDir().mkpath(help); // a folder where a file belongs does not count
        QVERIFY(fixture::writeBytes(folders.templateFolder + QStringLiteral("/q_pkphtm.qpa"), "x"));
        QVERIFY(fixture::writeBytes(folders.documentFolder + QStringLiteral("/README.TXT"), "x"));
        QCOMPARE(missingAppFiles(folders), QStringList({help}));
    }
};

QTEST_MAIN(LaunchEnvironmentTest)
#include "test_launch_environment.moc"
