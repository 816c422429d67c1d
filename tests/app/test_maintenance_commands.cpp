// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_messages.h"
#include "file_dialog.h"
#include "maintenance.h"
#include "maintenance_commands.h"
#include "maintenance_messages.h"
#include "project_database.h"
#include "project_fixture.h"
#include "scripted_platform.h"
#include "store_maintenance_messages.h"
#include "store_messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The message constants arrive here as const char* in UTF-8. Decoding them as such keeps Japanese
// text intact when it is compared with the QStrings the prompter and chooser recorded.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The compact and repair tests compare their dialogs with this one string, so both commands must
// offer the same file type.
const QString kFilter = QStringLiteral("ぽこぺHTML(*.qph)|*.qph");

// A closed project with a page, and the window's dialog and message boxes.
struct Bench {
    // Must stay the first member: source is built from dir in its initializer, and members are
    // initialized in the order they are declared. The folder and all in it go when the Bench is
    // destroyed.
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("site.qph"));
    ScriptedPrompter prompter;
    QueuedFileChooser chooser;
    // Keeps using the chooser declared above it, so the two must stay in this order. Tests script
    // the answers on chooser and read back from it what the dialog asked for.
    pkp::FileDialog dialog{chooser};
    QList<bool> hourglass; // whether the hourglass was up at each message box

    // Writes a project with exactly one page, the number compactOutcome reads back after a run,
    // and hooks the prompter so that the state of the cursor is noted at every message box.
    Bench()
    {
        fixture::ProjectSetup setup;
        setup.mainTitle = QStringLiteral("サイト");
        setup.pages = {{QStringLiteral("ページ"), QStringLiteral("qph00000.htm"), 3}};
        fixture::makeProject(source, setup);
        // The lambda holds this, so a Bench has to stay where it was built. It runs while the
        // command is still busy, the only moment at which the hourglass can be seen; after the
        // command returns the cursor is expected to be gone.
        prompter.onPrompt = [this](const QString&) {
            // overrideCursor() returns null when no override is set, hence the test of the pointer
            // before its shape is read.
            const QCursor* cursor = QApplication::overrideCursor();
            hourglass << (cursor && cursor->shape() == Qt::WaitCursor);
        };
    }
    // Runs the whole command before it returns, so the prompter's answers and the chooser's paths
    // have to be queued first.
    void compact() { pkp::runCompactCommand(prompter, dialog); }
    // Unlike compaction, repair also needs the path of the template.
    void repair() { pkp::runRepairCommand(prompter, dialog, fixture::templatePath()); }
};

} // namespace

// Every test builds its own Bench, queues the answers and paths the user would give, runs one of
// the commands, and then compares the recorded prompts, dialogs and files with what is expected.
// Qt Test pairs a slot with the _data slot of the same name and runs it once for each row, so a
// renamed test needs its table renamed too.
class TestMaintenanceCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void compactEndsOnlyOnNo_data();
    void compactEndsOnlyOnNo();
    void compactCancelled_data();
    void compactCancelled();
    void compactDialogs();
    void compactOutcome_data();
    void compactOutcome();
    void repairEndsOnNoOrCancel_data();
    void repairEndsOnNoOrCancel();
    void repairOutcome();
    void linkedProjectIsWorkedOnWhereItLies_data();
    void linkedProjectIsWorkedOnWhereItLies();
    void emptyFileRefused_data();
    void emptyFileRefused();
};

void TestMaintenanceCommands::compactEndsOnlyOnNo_data()
{
    // The enum travels as an int, so the table needs no metatype for it; the test casts it back to
    // pkp::Answer.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("No") << int(pkp::AnswerNo) << 0;
    QTest::newRow("Yes") << int(pkp::AnswerYes) << 1;
    // A question that could not be shown counts as consent here: the command goes on to its source
    // dialog just as it does after Yes.
    QTest::newRow("no box") << int(pkp::AnswerNone) << 1;
}

void TestMaintenanceCommands::compactEndsOnlyOnNo()
{
    QFETCH(int, answer);
    QFETCH(int, dialogs);
    Bench bench;
    bench.prompter.queueAnswers({pkp::Answer(answer)});
    // Queued for the No row too, where it stays unused. If the command went on after No, the
    // dialog would be recorded and the count of 0 below would fail.
    bench.chooser.answers.enqueue(std::nullopt);

    bench.compact();

    // The backup question is the only prompt, so cancelling the dialog ends the command without an
    // outcome message.
    QCOMPARE(bench.prompter.prompts, QStringList{question(pkp::msg::kBackupBeforeCompact)});
    QCOMPARE(bench.chooser.shown.size(), dialogs);
}

void TestMaintenanceCommands::compactCancelled_data()
{
    QTest::addColumn<bool>("cancelSource");
    QTest::newRow("source dialog") << true;
    QTest::newRow("destination dialog") << false;
}

void TestMaintenanceCommands::compactCancelled()
{
    QFETCH(bool, cancelSource);
    Bench bench;
    const QByteArray bytes = fixture::readBytes(bench.source);
    // Cancelling at the source leaves one dialog on record. Otherwise the source is chosen first
    // and the destination cancelled, which makes two.
    if (cancelSource)
        bench.chooser.answers.enqueue(std::nullopt);
    else
        bench.chooser.answers.append({bench.source, std::nullopt});

    bench.prompter.queueAnswers({pkp::AnswerYes});
    bench.compact();

    QCOMPARE(bench.prompter.prompts, QStringList{question(pkp::msg::kBackupBeforeCompact)});
    QCOMPARE(bench.chooser.shown.size(), cancelSource ? 1 : 2);
    // Even with a source already chosen, nothing may be written before the destination is known.
    QCOMPARE(fixture::readBytes(bench.source), bytes);
    // A working file left behind would show up as a second entry.
    QCOMPARE(fixture::folderEntries(bench.dir.path()), QStringList{QStringLiteral("site.qph")});
    QVERIFY(!QApplication::overrideCursor());
}

void TestMaintenanceCommands::compactDialogs()
{
    Bench bench;
    // Seeds the remembered name, so the test can tell a source dialog that starts from it from one
    // that starts empty.
    bench.dialog.remember(QStringLiteral("/left/by/earlier.qph"));
    // The source is also given as the destination. Only the two dialogs matter in this test;
    // compactOutcome covers the result.
    bench.chooser.answers.append({bench.source, bench.source});

    bench.prompter.queueAnswers({pkp::AnswerYes});
    bench.compact();

    QCOMPARE(bench.chooser.shown.size(), 2);
    // References into the recorded list stay valid because no further dialog runs in this test.
    const auto& open = bench.chooser.shown[0];
    QCOMPARE(open.kind, QStringLiteral("open"));
    QCOMPARE(open.title, text(pkp::msg::kCompactSourceTitle));
    QCOMPARE(open.filter, kFilter);
    QCOMPARE(open.initialName, QStringLiteral("/left/by/earlier.qph"));
    const auto& save = bench.chooser.shown[1];
    QCOMPARE(save.kind, QStringLiteral("save"));
    QCOMPARE(save.title, text(pkp::msg::kCompactDestinationTitle));
    QCOMPARE(save.filter, kFilter);
    QCOMPARE(save.initialName, bench.source); // the name the source dialog left
    // The user has to be asked before an existing file is chosen, since compacting onto the source
    // itself is allowed.
    QVERIFY(save.confirmOverwrite);
}

void TestMaintenanceCommands::compactOutcome_data()
{
    QTest::addColumn<QString>("destinationName");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QStringList>("filesAfter");
    QTest::newRow("onto itself") << "site.qph" << true << QStringList{"site.qph"};
    QTest::newRow("new name") << "copy.qph" << true << QStringList{"copy.qph", "site.qph"};
    // Refused even though the save dialog let the name through: the only existing file that
    // compaction may replace is its own source.
    QTest::newRow("existing other file")
        << "other.qph" << false << QStringList{"other.qph", "site.qph"};
}

void TestMaintenanceCommands::compactOutcome()
{
    QFETCH(QString, destinationName);
    QFETCH(bool, succeeds);
    QFETCH(QStringList, filesAfter);
    Bench bench;
    const QString destination = bench.dir.filePath(destinationName);
    // The file exists only in this row. With "copy.qph" the destination must be absent, or the run
    // would take the refusal path.
    if (destinationName == QLatin1String("other.qph"))
        QVERIFY(fixture::writeBytes(destination, "someone else's"));
    bench.chooser.answers.append({bench.source, destination});

    bench.prompter.queueAnswers({pkp::AnswerYes});
    bench.compact();

    // Success gives a fixed text. A refusal is put together from the lead, the reason and the
    // destination path, so the user can see which file was in the way.
    const QString outcome = succeeds
                                ? text(pkp::msg::kCompactDone)
                                : text(pkp::msg::kCompactFailedLead) + text(pkp::msg::kFileExists) +
                                      QStringLiteral(" (") + destination + QStringLiteral("))");
    QCOMPARE(bench.prompter.prompts,
             QStringList({question(pkp::msg::kBackupBeforeCompact), warning(outcome)}));
    // One entry per message box: the backup question comes without the hourglass, the outcome with
    // it still up.
    QCOMPARE(bench.hourglass, QList<bool>({false, true}));
    QVERIFY(!QApplication::overrideCursor());
    // Shows both that the new file arrived and that no working file stayed beside it.
    QCOMPARE(fixture::folderEntries(bench.dir.path()), filesAfter);
    pkp::ProjectDatabase project;
    // After a refusal the source is opened instead, to show that it is still a readable project.
    QVERIFY(project.open(succeeds ? destination : bench.source));
    QCOMPARE(project.readPages()->size(), size_t(1));
}

void TestMaintenanceCommands::repairEndsOnNoOrCancel_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("No") << int(pkp::AnswerNo) << 0;
    QTest::newRow("Yes, then cancel") << int(pkp::AnswerYes) << 1;
    // As with compaction, a missing question box does not stop the command; only the cancelled
    // dialog does.
    QTest::newRow("no box, then cancel") << int(pkp::AnswerNone) << 1;
}

void TestMaintenanceCommands::repairEndsOnNoOrCancel()
{
    QFETCH(int, answer);
    QFETCH(int, dialogs);
    Bench bench;
    const QByteArray bytes = fixture::readBytes(bench.source);
    bench.prompter.queueAnswers({pkp::Answer(answer)});
    bench.chooser.answers.enqueue(std::nullopt);

    bench.repair();

    QCOMPARE(bench.prompter.prompts, QStringList{question(pkp::msg::kBackupBeforeRepair)});
    QCOMPARE(bench.chooser.shown.size(), dialogs);
    // The No row shows no dialog, so shown[0] would be out of range there.
    if (dialogs) {
        QCOMPARE(bench.chooser.shown[0].kind, QStringLiteral("open"));
        QCOMPARE(bench.chooser.shown[0].title, text(pkp::msg::kRepairTitle));
        QCOMPARE(bench.chooser.shown[0].filter, kFilter);
        // Repair picks an existing file to work on, so there is no overwriting to confirm.
        QVERIFY(!bench.chooser.shown[0].confirmOverwrite);
    }
    QCOMPARE(fixture::readBytes(bench.source), bytes);
}

// Runs repair twice on one Bench, first on a sound project and then on a file that is no database,
// so the second run also shows that the first left no cursor or dialog state behind.
void TestMaintenanceCommands::repairOutcome()
{
    Bench bench;
    const QString letter = bench.dir.filePath(QStringLiteral("letter.qph"));
    // 15 bytes repeated 100 times give 1500 bytes of plain text, so this refusal is about content,
    // unlike the zero-length file in emptyFileRefused.
    QVERIFY(fixture::writeBytes(letter, QByteArray("not a database\n").repeated(100)));
    bench.chooser.answers.append({bench.source, letter});

    bench.prompter.queueAnswers({pkp::AnswerYes, pkp::AnswerYes});
    bench.repair();
    bench.repair();

    const QStringList prompts = bench.prompter.prompts;
    // Two prompts per run: 0 and 2 are the backup questions, 1 and 3 the outcomes.
    QCOMPARE(prompts.size(), 4);
    QCOMPARE(prompts[1], warning(text(pkp::msg::kRepairDone)));
    // Only the start and the final parenthesis are compared, because the text between them is not
    // fixed by this test. The "W:" mark is added by hand since this is just the beginning of a
    // warning.
    const QString failedLead =
        QStringLiteral("W:") + text(pkp::msg::kRepairFailedLead) + text(pkp::msg::kNotADatabase);
    QVERIFY2(prompts[3].startsWith(failedLead) && prompts[3].endsWith(QLatin1Char(')')),
             qPrintable(prompts[3]));
    QCOMPARE(bench.hourglass, QList<bool>({false, true, false, true}));
    QVERIFY(!QApplication::overrideCursor());
}

void TestMaintenanceCommands::linkedProjectIsWorkedOnWhereItLies_data()
{
    QTest::addColumn<bool>("repairing");
    QTest::newRow("compaction onto itself") << false;
    QTest::newRow("repair") << true;
}

void TestMaintenanceCommands::linkedProjectIsWorkedOnWhereItLies()
{
    QFETCH(bool, repairing);
    Bench bench;
    // The link lives in a folder of its own, so files created beside the link can be told from
    // files created beside the real project.
    const QString folder = bench.dir.filePath(QStringLiteral("shown"));
    QVERIFY(QDir().mkpath(folder));
    const QString link = folder + QStringLiteral("/site.qph");
    QVERIFY(QFile::link(bench.source, link));
    bench.chooser.answers.append(link);
    // Compaction asks for a source and a destination, so the link is queued twice; repair asks
    // once.
    if (!repairing)
        bench.chooser.answers.append(link);
    bench.prompter.queueAnswers({pkp::AnswerYes});

    repairing ? bench.repair() : bench.compact();

    QCOMPARE(bench.prompter.prompts.last(),
             warning(text(repairing ? pkp::msg::kRepairDone : pkp::msg::kCompactDone)));
    // Had the command replaced the link with a regular file, symLinkTarget() would be empty here.
    QCOMPARE(QFileInfo(link).symLinkTarget(), bench.source);
    // Working files belong beside the real project, so the folder of the link must still hold the
    // link alone.
    QCOMPARE(fixture::folderEntries(folder), QStringList{QStringLiteral("site.qph")});
    QVERIFY(fixture::passesIntegrityCheck(bench.source));
}

void TestMaintenanceCommands::emptyFileRefused_data()
{
    QTest::addColumn<bool>("compacting");
    QTest::addColumn<QString>("destinationName");
    QTest::newRow("compact onto itself") << true << "empty.qph";
    QTest::newRow("compact into a new file") << true << "copy.qph";
    // The name is not read in this row, because repair has no destination dialog.
    QTest::newRow("repair") << false << QString();
}

void TestMaintenanceCommands::emptyFileRefused()
{
    QFETCH(bool, compacting);
    QFETCH(QString, destinationName);
    Bench bench;
    const QString empty = bench.dir.filePath(QStringLiteral("empty.qph"));
    QVERIFY(fixture::writeBytes(empty, QByteArray()));
    // The project in the same folder takes no part in the run; its bytes are kept to show that it
    // was left alone.
    const QByteArray sourceBytes = fixture::readBytes(bench.source);
    bench.chooser.answers.append(empty);
    if (compacting)
        bench.chooser.answers.append(bench.dir.filePath(destinationName));

    bench.prompter.queueAnswers({pkp::AnswerYes});
    compacting ? bench.compact() : bench.repair();

    const char* lead = compacting ? pkp::msg::kCompactFailedLead : pkp::msg::kRepairFailedLead;
    const char* ask = compacting ? pkp::msg::kBackupBeforeCompact : pkp::msg::kBackupBeforeRepair;
    // An empty file is reported with the same reason as one full of text, not treated as a new,
    // empty project.
    QCOMPARE(bench.prompter.prompts,
             QStringList({question(ask), warning(text(lead) + text(pkp::msg::kNotADatabase) +
                                                 text(pkp::msg::kErrorTail))}));
    QCOMPARE(fixture::readBytes(empty), QByteArray());
    QCOMPARE(fixture::readBytes(bench.source), sourceBytes);
    // In the "copy.qph" row this also shows that a failed compaction leaves no destination file.
    QCOMPARE(fixture::folderEntries(bench.dir.path()),
             QStringList({QStringLiteral("empty.qph"), QStringLiteral("site.qph")}));
}

QTEST_MAIN(TestMaintenanceCommands)
#include "test_maintenance_commands.moc"
