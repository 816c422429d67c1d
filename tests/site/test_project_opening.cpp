// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and creating a project as the File menu does it, without any window.
#include "new_project.h"
#include "project_opening.h"

#include "project_database.h"
#include "scratch_folders.h"
#include "scripted_prompter.h"
#include "site_messages.h"
#include "store_messages.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace pkp;

// Drives openProjectFile and createProject against real files in scratch folders, with a scripted
// prompter that supplies answers and records what was shown. The tests put a project or a stray
// file on disk, make the call, then compare the recorded prompts, the outcome, the state of the
// database object and, for creation, the folder's contents. Database and prompter are made afresh
// inside the slots, so an open project or a queued answer cannot carry over to the next test or
// row. Slots with a partner ending in _data run once per row that the partner defines.
class ProjectOpeningTest : public QObject {
    Q_OBJECT
private:
    fixture::ScratchFolders dir_;

private Q_SLOTS:
    void aCurrentProjectOpensWithItsRecords()
    {
        fixture::ProjectSetup setup;
        setup.mainTitle = QStringLiteral("Site");
        setup.htmlCounter = 2;
        setup.pages = {{QStringLiteral("A"), QStringLiteral("qph00000.htm"), 3},
                       {QStringLiteral("B"), QStringLiteral("qph00001.htm"), 1}};
        const QString path = dir_.project(setup);
        ProjectDatabase db;
        ScriptedPrompter prompter;
        QList<bool> busy;

        OpenOutcome outcome = openProjectFile(db, prompter, path, fixture::templatePath(),
                                              [&busy](bool on) { busy << on; });

        QVERIFY(prompter.prompts.isEmpty());
        QVERIFY(outcome.tablesOpened);
        // A failed QVERIFY returns from the slot, so an empty result is reported here and not
        // dereferenced by the lines below.
        QVERIFY(outcome.loaded);
        QCOMPARE(outcome.loaded->record.mainTitle, QStringLiteral("Site"));
        QCOMPARE(outcome.loaded->pages.size(), std::size_t(2));
        QCOMPARE(outcome.loaded->pages[0].color, 3);
        QVERIFY(db.isOpen());
        // The callback goes on and off twice and ends on false, so a busy display driven by it is
        // left switched off. The inner parentheses keep the macro from splitting the list at its
        // commas.
        QCOMPARE(busy, (QList<bool>{true, false, true, false}));
    }

    void aMissingFileLeavesTheOpenProjectAlone()
    {
        const QString open = dir_.project();
        ProjectDatabase db;
        // A project is open before the failing call, so the last two checks can show that this
        // same project is still open afterwards.
        QVERIFY(db.open(open));
        ScriptedPrompter prompter;

        const OpenOutcome outcome =
            openProjectFile(db, prompter, dir_.filePath("none.qph"), fixture::templatePath());

        QCOMPARE(prompter.prompts, QStringList{warning(msg::kFileNotFound)});
        QVERIFY(!outcome.tablesOpened);
        QVERIFY(db.isOpen());
        QCOMPARE(db.path(), open);
    }

    void aFileOfAnotherVersionIsAskedAbout_data()
    {
        QTest::addColumn<double>("stamp");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<bool>("opened");
        const QStringList newer{warning(QString::fromUtf8(msg::kNewerVersionLead) +
                                        QStringLiteral("1.3") +
                                        QString::fromUtf8(msg::kVersionTail)),
                                warning(msg::kNewerMayFail), question(msg::kOpenNewer)};
        const QStringList older{warning(QString::fromUtf8(msg::kOlderVersionLead) +
                                        QStringLiteral("1.2") +
                                        QString::fromUtf8(msg::kVersionTail)),
                                warning(msg::kBackupBeforeConvert), question(msg::kAskConvert)};
        // double(1.3f) is about 1.29999995 and double(1.2f) about 1.20000005. The expected prompts
        // still read 1.3 and 1.2, so the version has to be rounded for display.
        QTest::newRow("newer, Yes") << double(1.3f) << int(AnswerYes) << newer << true;
        // A missing answer counts as consent for a newer file: it opens just as it does after Yes.
        QTest::newRow("newer, no box") << double(1.3f) << int(AnswerNone) << newer << true;
        QTest::newRow("newer, No") << double(1.3f) << int(AnswerNo) << newer << false;
        QTest::newRow("older, No") << double(1.2f) << int(AnswerNo) << older << false;
        // Conversion adds a fourth prompt, yet the call ends with nothing loaded and the database
        // closed. The converted project needs a second call to open.
        QTest::newRow("older, Yes converts")
            << double(1.2f) << int(AnswerYes) << (older + QStringList{warning(msg::kConvertDone)})
            << false;
    }
    void aFileOfAnotherVersionIsAskedAbout()
    {
        QFETCH(double, stamp);
        QFETCH(int, answer);
        QFETCH(QStringList, prompts);
        QFETCH(bool, opened);
        fixture::ProjectSetup setup;
        setup.aplVersion = stamp;
        const QString path = dir_.project(setup);
        ProjectDatabase db;
        ScriptedPrompter prompter;
        // One answer is enough for three or four prompts, since just one of them is a question and
        // the others are warnings.
        prompter.queueAnswers({Answer(answer)});

        const OpenOutcome outcome = openProjectFile(db, prompter, path, fixture::templatePath());

        QCOMPARE(prompter.prompts, prompts);
        // Holds in the refused rows too: the tables could be opened, and it was the version or the
        // answer that stopped the loading.
        QVERIFY(outcome.tablesOpened);
        QCOMPARE(bool(outcome.loaded), opened);
        QCOMPARE(db.isOpen(), opened);
        // Converted, the file carries this version's stamp and opens without a question.
        if (prompts.size() == 4) {
            // Only the converting row has four prompts. A second prompter keeps the record of this
            // opening apart from the first.
            ScriptedPrompter again;
            QVERIFY(openProjectFile(db, again, path, fixture::templatePath()).loaded);
            QVERIFY(again.prompts.isEmpty());
        }
    }

    void aFileThatIsNoProjectIsRefused()
    {
        const QString path = dir_.filePath(QStringLiteral("letter.qph"));
        // The name ends in .qph like a real project, so the refusal has to come from the content.
        QVERIFY(fixture::writeBytes(path, "not a database"));
        ProjectDatabase db;
        ScriptedPrompter prompter;

        const OpenOutcome outcome = openProjectFile(db, prompter, path, fixture::templatePath());

        QCOMPARE(prompter.prompts.size(), 1);
        QVERIFY(prompter.prompts[0].startsWith(QStringLiteral("W:")));
        // Differs from a refused version, where tablesOpened is true: here the file never got as
        // far as having its tables opened.
        QVERIFY(!outcome.tablesOpened);
        QVERIFY(!db.isOpen());
    }

    // The chosen path names the new project's folder, whatever the current folder is.
    void aNewProjectLivesInTheChosenFolder()
    {
        const QString chosen = dir_.freshFolder();
        const QString elsewhere = dir_.project(); // a folder that holds a project already
        const QString before = QDir::currentPath();
        // The current folder is made a misleading one: it holds a project already, so code that
        // looked there instead of in the chosen path would find the wrong folder's contents.
        QDir::setCurrent(QFileInfo(elsewhere).absolutePath());
        const QString path = chosen + QStringLiteral("/site.qph");
        ProjectDatabase db;
        ScriptedPrompter prompter;
        bool reset = false;

        const bool created =
            createProject(db, prompter, fixture::templatePath(), path, [&reset] { reset = true; });
        // Restored before the checks, because a failing one returns at once and would leave the
        // process in this folder for the tests that follow.
        QDir::setCurrent(before);

        QVERIFY2(created, qPrintable(prompter.prompts.join('|')));
        QVERIFY(reset);
        // filePath is the folder with a closing slash, fileName the full path: for a folder /t/new
        // they are /t/new/ and /t/new/site.qph.
        QCOMPARE(db.readMainRecord()->filePath, chosen + QLatin1Char('/'));
        QCOMPARE(db.readMainRecord()->fileName, path);
        // The record is read while the project is open; the folder is listed after closing, when
        // the project file must be the one entry.
        db.close();
        QCOMPARE(fixture::folderEntries(chosen), QStringList{QStringLiteral("site.qph")});
    }

    void aNewProjectIsRefusedBeforeAnythingChanges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("templateThere");
        QTest::addColumn<QStringList>("prompts");
        QTest::newRow("not a project name")
            << "index.htm" << true << QStringList{warning(msg::kNotAProjectName)};
        QTest::newRow("folder holds a project")
            << "second.qph" << true
            << QStringList{warning(msg::kFolderHasProject), warning(msg::kAbortOtherFolder)};
        // The copy's failure keeps its two warnings; the first names the system's reason.
        QTest::newRow("no template")
            << "new.qph" << false
            << QStringList{warning(msg::kTemplateMissing) +
                               QString::fromUtf8(" (ファイルまたはフォルダが見つかりません)"),
                           warning(msg::kCheckTemplate)};
        // The template exists in this row, but the copy fails and gives the same leading warning
        // with another reason. The name has 300 + 4 = 304 characters, above the 255 bytes that
        // common Linux file systems allow.
        QTest::newRow("name too long for the file system")
            << QString(300, QLatin1Char('a')) + QStringLiteral(".qph") << true
            << QStringList{warning(msg::kTemplateMissing) +
                               QString::fromUtf8(" (ファイル名が長すぎます)"),
                           warning(msg::kCheckTemplate)};
    }
    void aNewProjectIsRefusedBeforeAnythingChanges()
    {
        QFETCH(QString, name);
        QFETCH(bool, templateThere);
        QFETCH(QStringList, prompts);
        const QString folder = dir_.freshFolder();
        // The occupying project is made before the listing is taken, so first.qph is part of the
        // state that must survive.
        if (name == QLatin1String("second.qph"))
            QVERIFY(fixture::makeProject(folder + QStringLiteral("/first.qph")));
        const QStringList before = fixture::folderEntries(folder);
        const QString templatePath =
            templateThere ? fixture::templatePath() : dir_.filePath(QStringLiteral("none.qpa"));
        ProjectDatabase db;
        ScriptedPrompter prompter;
        bool reset = false;

        QVERIFY(!createProject(db, prompter, templatePath, folder + QLatin1Char('/') + name,
                               [&reset] { reset = true; }));

        QCOMPARE(prompter.prompts, prompts);
        // The callback runs when a project is created, as the test above shows. On a refusal it
        // must stay silent, so a caller that resets its state there keeps it.
        QVERIFY(!reset);
        QVERIFY(!db.isOpen());
        // Comparing the whole listing also catches an incomplete copy left under the new name.
        QCOMPARE(fixture::folderEntries(folder), before);
    }
};

QTEST_GUILESS_MAIN(ProjectOpeningTest)
#include "test_project_opening.moc"
