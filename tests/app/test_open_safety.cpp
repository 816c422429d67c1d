// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged, read-only and relocated projects, opened through the real main window.
#include "main_window_harness.h"
#include "scratch_folders.h"
#include "utf8_text.h"

#include "file_image.h"
#include "page_file.h"
#include "site_messages.h"
#include "store_messages.h"
#include "unprivileged.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace pkp;

namespace {

// Opens projects that are damaged, read-only or recorded under another folder, and checks that a
// refusal leaves the files as they were and that an accepted project writes only beside itself.
// tenPages supplies the common starting point: titles "page 0" to "page 9", file names built from
// the same numbers, and a counter of 10, the next free one. The tests then change one thing, such
// as the recorded folder or a title. Where bytes are compared, the snapshot is taken once the file
// is fully prepared, and the window is closed before the comparison, so writes made on closing are
// caught as well.
fixture::ProjectSetup tenPages()
{
    fixture::ProjectSetup setup;
    setup.mainTitle = QStringLiteral("十ページ");
    setup.htmlCounter = 10;
    for (int i = 0; i < 10; ++i)
        setup.pages.push_back({QStringLiteral("page %1").arg(i), pageFileName(i), 1});
    return setup;
}

} // namespace

class OpenSafetyTest : public QObject {
    Q_OBJECT
private:
    // Tests ask this for a fresh folder each time, so they can all call their project site.qph. A
    // second folder plays the part of the one recorded in the file.
    fixture::ScratchFolders dir_;

private Q_SLOTS:
    // Page 5's record cannot be read: nothing is shown, stored or published, before or after.
    void damagedPageRecordRefusesTheProject()
    {
        const QString folder = dir_.freshFolder();
        const QString path = folder + QStringLiteral("/site.qph");
        QVERIFY(fixture::makeProject(path, tenPages()));
        QVERIFY(fixture::damageRecordHeader(path, "t_Body", 5, 1));
        const QByteArray before = fixture::readBytes(path);

        MainWindowHarness h;
        h.startUpAndOpen(path);

        const QStringList prompts = h.prompter.takePrompts();
        QCOMPARE(prompts.size(), 1);
        // The prompt is pinned at both ends: the general damage message first, then the unreadable
        // pages and the hint about repairing. The text between them is left open.
        QVERIFY2(prompts[0].startsWith(warning(msg::kDamaged)), qPrintable(prompts[0]));
        QVERIFY(prompts[0].endsWith(u8(msg::kPagesUnreadable) + u8(msg::kRepairHint)));
        QVERIFY(!h.window->projectOpen());
        QVERIFY(h.editingDisabled());
        // With nothing open there is nothing to commit, so closing must succeed and leave both the
        // project and its folder untouched.
        QVERIFY(h.window->close());
        QCOMPARE(fixture::readBytes(path), before);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/index.htm")));
    }

    // Refused at open, so no edit can end up in the folder the file records.
    void readOnlyProjectIsRefused_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QString>("lead");
        QTest::newRow("read-only file") << 0444 << 0755 << u8(msg::kProjectReadOnly);
        // The file itself is writable here, but its folder takes no new entries. SQLite creates
        // its journal beside the database and pages are published there too, so a check of the
        // file's own mode would not be enough.
        QTest::newRow("read-only folder") << 0666 << 0555 << u8(msg::kProjectFolderReadOnly);
    }

    void readOnlyProjectIsRefused()
    {
        QFETCH(int, fileMode);
        QFETCH(int, folderMode);
        QFETCH(QString, lead);
        const QString elsewhere = dir_.freshFolder();
        // The recorded folder holds an index.htm of its own, so a write that followed the record
        // would replace "theirs".
        QVERIFY(fixture::writeBytes(elsewhere + QStringLiteral("/index.htm"), "theirs"));
        const QString folder = dir_.freshFolder();
        const QString path = folder + QStringLiteral("/site.qph");
        fixture::ProjectSetup setup = tenPages();
        setup.filePath = elsewhere + QLatin1Char('/');
        QVERIFY(fixture::makeProject(path, setup));
        // An ordinary user must be able to pass through the scratch root to reach the project. The
        // restrictive modes are set only after makeProject, which has to write to both file and
        // folder.
        QVERIFY(openToEveryone(QFile::encodeName(dir_.path()).constData()));
        QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(fileMode)), 0);
        QCOMPARE(chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        const QByteArray before = fixture::readBytes(path);

        MainWindowHarness h;
        h.window->startUp(QString());
        {
            // Only the open runs as an ordinary user; the window is started before that. File
            // modes do not hold back a privileged process, so the test is skipped where they would
            // not be honoured.
            Unprivileged asUser;
            if (!asUser.honoursFileModes())
                QSKIP("this process cannot act as an ordinary user");
            h.openThroughDialog(path);
        }
        // The folder becomes writable again before the first check that could leave the function
        // early. Otherwise its contents could not be removed afterwards.
        QVERIFY(openToEveryone(QFile::encodeName(folder).constData()));

        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{QStringLiteral("W:") + lead + path + QLatin1Char(')')});
        QVERIFY(!h.window->projectOpen());
        QVERIFY(h.editingDisabled());
        QVERIFY(h.window->close());
        QCOMPARE(fixture::readBytes(path), before);
        QCOMPARE(fixture::readBytes(elsewhere + QStringLiteral("/index.htm")), "theirs");
        QVERIFY(!QFile::exists(folder + QStringLiteral("/index.htm")));
    }

    // A file that cannot take its own location is not opened as if it could.
    void failedLocationStampRefusesTheProject()
    {
        const QString elsewhere = dir_.freshFolder();
        const QString folder = dir_.freshFolder();
        const QString path = folder + QStringLiteral("/site.qph");
        fixture::ProjectSetup setup = tenPages();
        setup.filePath = elsewhere + QLatin1Char('/');
        QVERIFY(fixture::makeProject(path, setup));
        // Lets t_Main be written only while FilePath still names the other folder. Stamping the
        // real folder breaks that condition and fails with the given message, as a full disk
        // would.
        QVERIFY(fixture::refuseWritesUnless(path, "t_Main",
                                            QStringLiteral("FilePath = '%1/'").arg(elsewhere),
                                            QStringLiteral("database or disk is full")));
        const QByteArray before = fixture::readBytes(path);

        MainWindowHarness h;
        h.startUpAndOpen(path);

        const QStringList prompts = h.prompter.takePrompts();
        QCOMPARE(prompts.size(), 1);
        // The database's own error text must reach the user, whatever wording surrounds it.
        QVERIFY2(prompts[0].contains(QStringLiteral("database or disk is full")),
                 qPrintable(prompts[0]));
        QVERIFY(!h.window->projectOpen());
        QVERIFY(h.editingDisabled());
        QVERIFY(h.window->close());
        QCOMPARE(fixture::readBytes(path), before);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/index.htm")));
        QVERIFY(!QFile::exists(elsewhere + QStringLiteral("/index.htm")));
    }

    // A copied or crafted file records another folder: every file goes beside the file opened.
    void recordedFolderIsNeverUsed()
    {
        const QString elsewhere = dir_.freshFolder();
        for (const char* name : {"index.htm", "qph00000.htm"})
            QVERIFY(fixture::writeBytes(elsewhere + '/' + name, "theirs"));
        const QString folder = dir_.freshFolder();
        const QString path = folder + QStringLiteral("/site.qph");
        fixture::ProjectSetup setup = tenPages();
        setup.filePath = elsewhere + QLatin1Char('/');
        QVERIFY(fixture::makeProject(path, setup));
        QVERIFY(fixture::writeBytes(folder + QStringLiteral("/qph00000.htm"), "mine"));

        MainWindowHarness h;
        h.startUpAndOpen(path);
        QVERIFY(h.window->projectOpen());
        h.window->commitMainPage();
        // Row 0 is the new-page entry, so row 1 is page 0, whose file is qph00000.htm. A file of
        // that name exists in both folders, which shows where the delete takes effect.
        h.pages().select(1);
        h.prompter.queueAnswers({AnswerYes});
        h.window->deleteCommand();

        QCOMPARE(h.onDisk(path)->readMainRecord()->filePath, folder + QLatin1Char('/'));
        // "page 9" is the last title, so finding it shows that the list was published to its end
        // in the folder of the opened file.
        QVERIFY(fixture::readBytes(folder + QStringLiteral("/index.htm")).contains("page 9"));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/qph00000.htm")));
        for (const char* name : {"index.htm", "qph00000.htm"})
            QCOMPARE(fixture::readBytes(elsewhere + '/' + name), "theirs");
    }

    // A title holding a line break with a key in it, opened and closed without an edit: the
    // window says what it replaced, and index.htm gets no line of the author's choosing.
    void storedLineBreakNeverReachesTheIndex()
    {
        const QString folder = dir_.freshFolder();
        const QString path = folder + QStringLiteral("/site.qph");
        fixture::ProjectSetup setup = tenPages();
        // Index 3 is the fourth page, hence ページ 4 in the prompt. The carriage return and the line
        // feed each become one space, so every break turns into two.
        setup.pages[3].title = QStringLiteral("旅\r\nssh-ed25519 AAAA author@host\r\n");
        QVERIFY(fixture::makeProject(path, setup));

        MainWindowHarness h;
        h.startUpAndOpen(path);
        const QStringList prompts = h.prompter.takePrompts();
        QVERIFY(h.window->projectOpen());
        QVERIFY(h.window->close());

        QCOMPARE(prompts.size(), 1);
        QVERIFY2(prompts[0].startsWith(warning(msg::kRefusedReplaced)), qPrintable(prompts[0]));
        QVERIFY(prompts[0].endsWith(
            QStringLiteral("\n・ページ 4「旅  ssh-ed25519 AAAA author@host  」")));
        // Read after the window has closed, since loading alone writes no index. The title must
        // stay on a single line, with the key never at the start of one.
        const QByteArray index = fixture::readBytes(folder + QStringLiteral("/index.htm"));
        QVERIFY(index.contains("ssh-ed25519 AAAA author@host  </a>"));
        QVERIFY(!index.contains("\nssh-ed25519"));
        // The replaced title is in the project file as well, so the stored text and the published
        // text agree.
        QCOMPARE(h.onDisk(path)->takeLoadedPages()->at(3).title,
                 QStringLiteral("旅  ssh-ed25519 AAAA author@host  "));
    }

    // Named like a file it publishes, a new project would be overwritten by its first commit.
    void newProjectNameMustEndInQph()
    {
        const QString openFolder = dir_.freshFolder();
        const QString open = openFolder + QStringLiteral("/site.qph");
        QVERIFY(fixture::makeProject(open, tenPages()));
        const QString folder = dir_.freshFolder();
        MainWindowHarness h;
        h.startUpAndOpen(open);
        // Discards whatever opening said, so that the next takePrompts holds only what the
        // new-project command raised.
        h.prompter.takePrompts();
        const QString caption = h.window->windowTitle();

        h.chooser.answers.enqueue(folder + QStringLiteral("/index.htm"));
        h.window->newProjectCommand();

        QCOMPARE(h.prompter.takePrompts(), QStringList{warning(msg::kNotAProjectName)});
        // The refusal comes before anything is created: the chosen folder stays completely empty,
        // and the open project keeps its path, caption and list.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(h.shownProject(), open);
        QCOMPARE(h.window->windowTitle(), caption);
        // Ten pages and the new-page entry.
        QCOMPARE(h.listTitles().size(), 11);
    }
};

QTEST_MAIN(OpenSafetyTest)
#include "test_open_safety.moc"
