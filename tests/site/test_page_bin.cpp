// SPDX-License-Identifier: GPL-3.0-or-later
// Deleted pages in the bin: what a delete keeps, what a restore gives back, and when each
// is refused.
#include "page_bin.h"

#include "commit.h"
#include "file_size_limit.h"
#include "opened_project.h"
#include "page_file.h"
#include "page_history.h"
#include "page_list.h"
#include "page_session.h"
#include "project_database.h"
#include "site_messages.h"
#include "site_settings.h"
#include "text_file.h"
#include "utf8_text.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

namespace {

// Three pages P, Q, R in qph00000..2.htm, each file holding its page; the list as loaded.
struct Project : fixture::OpenedProject {
    // No test sets this, so commits see its default values. runner() works on a copy of it, which
    // keeps one commit from changing what the next one starts with.
    MainPageState fields;
    QString mainTitle; // what the window's main title box holds at the commit

    // Builds the project folder, then runs dropTables on the project file, then opens it. The SQL
    // has to come before open(), so that the database meets a project whose tables are already
    // missing. Any step that fails gives false.
    bool make(const char* dropTables = nullptr)
    {
        fixture::ProjectSetup setup;
        // Numbers 0 to 2 are used by the three pages, so a counter of 3 makes qph00003.htm the
        // name waiting in row 0 for the next new page. The file names expected below are counted
        // on from here.
        setup.htmlCounter = 3;
        setup.pages = {
            {"P", "qph00000.htm", 2}, {"Q", "qph00001.htm", 4}, {"R", "qph00002.htm", 6}};
        // The two lines in each page's text let firstTextLine() be seen to stop at the first, and
        // the line break be seen to survive a delete and a restore.
        if (!ProjectFolder::make(
                setup, [](const PageRow& row) { return row.title + u8("の本文\r\n二行目"); }))
            return false;
        if (dropTables && !fixture::execSql(path, QString::fromLatin1(dropTables)))
            return false;
        return open(setup);
    }
    // The returned function holds this, so the Project must outlive it. Title and rows are read
    // when the commit runs, not when runner() is called: a row taken out or put in before the
    // commit is in what gets written.
    CommitRunner runner()
    {
        return [this](const std::function<Result<void>()>& alongside) {
            MainPageState state = fields;
            state.mainTitle = mainTitle;
            return commitMainPage(&database, state, pages.pageRows(), true, alongside);
        };
    }
    // The name is appended without a separator, so folder has to end in one.
    QByteArray bytes(const QString& name) const { return fixture::readBytes(folder + name); }
    // What the project file lists, read back as opening reads it.
    std::vector<PageRow> stored()
    {
        // A failed read comes back as an empty list. Comparing with the expected rows then fails
        // the test, instead of the test using a result that holds no value.
        auto rows = database.readPages();
        return rows ? *rows : std::vector<PageRow>{};
    }
    std::vector<BinEntry> bin()
    {
        auto entries = database.history().binEntries();
        return entries ? *entries : std::vector<BinEntry>{};
    }
};

} // namespace

// Each test makes its own Project, so none depends on what another left behind. The usual course
// is to make the project, delete or restore through a runner, then compare four places that have
// to agree: the list in memory, the rows in the project file, the files in the folder and the bin.
class PageBinTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deleteKeepsRowAndFileInTheBin()
    {
        Project p;
        QVERIFY(p.make());
        // Read before the delete, because the file leaves the folder with it. The bin's copy is
        // compared with these bytes.
        const QByteArray file = p.bytes("qph00001.htm");

        // Row 0 is the page not yet saved, so P, Q and R are rows 1 to 3 and row 2 is Q.
        const auto deleted = deletePageIntoBin(p.database, p.pages, 2, p.runner());

        QVERIFY2(deleted, qPrintable(deleted.error()));
        // The two flags differ: a commit can be refused, which clears accepted(), or be accepted
        // and still fail to store, which clears stored. Only both together mean the delete took
        // place.
        QVERIFY(deleted->accepted() && deleted->stored);
        QCOMPARE(p.stored(),
                 (std::vector<PageRow>{{"P", "qph00000.htm", 2}, {"R", "qph00002.htm", 6}}));
        QVERIFY(!QFile::exists(p.folder + "qph00001.htm"));
        const auto bin = p.bin();
        QCOMPARE(bin.size(), std::size_t(1));
        QCOMPARE(bin[0].row, (PageRow{"Q", "qph00001.htm", 4}));
        // The entry remembers the row the page stood in, counted with row 0 in front, hence 2 for
        // the second page.
        QCOMPARE(bin[0].sortingKey, 2);
        QCOMPARE(bin[0].fileBytes, file);
        QCOMPARE(firstTextLine(bin[0]), u8("Qの本文"));
    }

    void restoreGivesBackTheSameFileAndRow()
    {
        Project p;
        QVERIFY(p.make());
        const QByteArray file = p.bytes("qph00001.htm");
        QVERIFY(deletePageIntoBin(p.database, p.pages, 2, p.runner()));

        const auto restored = restoreFromBin(p.database, p.pages, p.bin().at(0).id, p.runner());

        QVERIFY2(restored, qPrintable(restored.error()));
        QVERIFY(restored->stored);
        QCOMPARE(p.bytes("qph00001.htm"), file);
        // Q was the second page but comes back as the first, in row 1, and is selected there. The
        // row kept in the entry does not decide the place.
        QCOMPARE(p.stored(), (std::vector<PageRow>{{"Q", "qph00001.htm", 4},
                                                   {"P", "qph00000.htm", 2},
                                                   {"R", "qph00002.htm", 6}}));
        QCOMPARE(p.pages.selectedRow(), 1);
        // The old name was still free, so the restore used up no number: row 0 keeps qph00003.htm
        // and the stored counter stays at 3.
        QCOMPARE(p.pages.row(0).fileName, QStringLiteral("qph00003.htm"));
        QCOMPARE(p.database.readMainRecord()->htmlCounter, 3);
        QVERIFY(p.bin().empty());
    }

    // Deleted before the site settings changed, a page comes back with the head they now ask
    // for, its text unchanged.
    void restoredPageTakesTheSitesHead()
    {
        Project p;
        QVERIFY(p.make());
        QVERIFY(deletePageIntoBin(p.database, p.pages, 2, p.runner()));
        const PageHead head{true, true, true};
        QVERIFY(storeSiteHead(p.database, head));

        QVERIFY(restoreFromBin(p.database, p.pages, p.bin().at(0).id, p.runner()));

        // The kept bytes carry the old head, so the file is compared with one built afresh for the
        // new head. Comparing whole files also catches a change outside the head.
        QCOMPARE(p.bytes("qph00001.htm"),
                 encodeCp932(pageFileText("Q", 4, u8("Qの本文\r\n二行目"), head)));
        // The file holds CR LF between the lines, while reading the text gives a bare line feed.
        QCOMPARE(readPageText(p.folder, "qph00001.htm"), u8("Qの本文\n二行目"));
    }

    // The old name is taken meanwhile: the page comes back under the next free number.
    // The bin is read from the file: a title in it holding a line break would write lines of
    // its own into index.htm.
    void restoredTitleIsCheckedLikeATypedOne()
    {
        Project p;
        QVERIFY(p.make());
        QVERIFY(deletePageIntoBin(p.database, p.pages, 2, p.runner()));
        // The entry is edited in the project file itself, so the database is closed around the
        // edit and opened again to read the changed row. The list in p.pages stays as the delete
        // left it.
        p.database.close();
        QVERIFY(fixture::execSql(p.path, QStringLiteral("UPDATE t_Bin SET SubTitle = "
                                                        "'Q' || char(13, 10) || '<x>'")));
        QVERIFY(p.database.open(p.path));

        const auto restored = restoreFromBin(p.database, p.pages, p.bin().at(0).id, p.runner());

        QVERIFY2(restored, qPrintable(restored.error()));
        // Each of the four unwanted characters becomes one space: CR, LF and the less-than sign
        // give the three spaces after Q, and the greater-than sign gives the one after x.
        QCOMPARE(p.stored().front().title, QStringLiteral("Q   x "));
        QVERIFY(!p.bytes("index.htm").contains("\r\n<x>"));
    }

    // A stored name that breaks out of its link, or that the next open would change, is not
    // free: the page takes the next number, and the name every writer and the next open keep.
    void restoredNameIsOneEveryWriterKeeps_data()
    {
        // The value is put into the UPDATE as it stands, not as a quoted text, so that char(10)
        // and its like are worked out by SQLite and the control character itself gets stored.
        QTest::addColumn<QString>("name"); // SQL for the stored name
        QTest::newRow("quote") << QStringLiteral("'a\"b.htm'");
        QTest::newRow("less than") << QStringLiteral("'a<b.htm'");
        QTest::newRow("greater than") << QStringLiteral("'a>b.htm'");
        QTest::newRow("comma") << QStringLiteral("'a,b.htm'");
        QTest::newRow("line feed") << QStringLiteral("'a' || char(10) || 'b.htm'");
        QTest::newRow("carriage return") << QStringLiteral("'a' || char(13) || 'b.htm'");
        QTest::newRow("tab") << QStringLiteral("'a' || char(9) || 'b.htm'");
    }
    void restoredNameIsOneEveryWriterKeeps()
    {
        QFETCH(QString, name);
        Project p;
        QVERIFY(p.make());
        const QByteArray file = p.bytes("qph00001.htm");
        QVERIFY(deletePageIntoBin(p.database, p.pages, 2, p.runner()));
        p.database.close();
        QVERIFY(fixture::execSql(p.path, QStringLiteral("UPDATE t_Bin SET FileName = ") + name));
        QVERIFY(p.database.open(p.path));

        const auto restored = restoreFromBin(p.database, p.pages, p.bin().at(0).id, p.runner());

        QVERIFY2(restored && restored->stored, qPrintable(restored ? "" : restored.error()));
        // Number 3 is held by row 0, so the next free one is 4. Title and colour come back
        // unchanged; only the name is replaced.
        QCOMPARE(p.pages.row(1), (PageRow{"Q", "qph00004.htm", 4}));
        QCOMPARE(p.bytes("qph00004.htm"), file);
        QVERIFY(p.bytes("index.htm").contains("<a href=\"qph00004.htm\">"));
        // Joining folder and name by hand and letting QDir do it must give the same path, so the
        // name stays one plain file name within the folder.
        QCOMPARE(p.folder + "qph00004.htm", QDir(p.folder).absoluteFilePath("qph00004.htm"));
        // The stored names all begin with a, so an empty list shows that no file was written under
        // the refused name, or under a shortened form of it.
        QCOMPARE(QDir(p.folder).entryList({"a*"}, QDir::Files), QStringList());
        p.database.close();
        // A second database object reads the file afresh. The row it loads must equal the one in
        // the list, which shows that opening has nothing left to change in the name.
        ProjectDatabase reopened;
        QVERIFY(reopened.open(p.path));
        QCOMPARE(reopened.takeLoadedPages()->front(), (PageRow{"Q", "qph00004.htm", 4}));
    }

    // A colour no scheme has comes back as scheme 1, and the bin's window is told so.
    void restoredColorOutOfRangeIsTheDefault_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("restored");
        // Schemes run from 1 to 7. The rows stand on both sides of each end: 7 is kept, while 8,
        // 0, -3 and 70000 come back as 1.
        QTest::newRow("last scheme") << 7 << 7;
        QTest::newRow("past the last") << 8 << 1;
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -3 << 1;
        QTest::newRow("beyond 16 bits") << 70000 << 1;
    }
    void restoredColorOutOfRangeIsTheDefault()
    {
        QFETCH(int, stored);
        QFETCH(int, restored);
        Project p;
        QVERIFY(p.make());
        QVERIFY(deletePageIntoBin(p.database, p.pages, 2, p.runner()));
        p.database.close();
        QVERIFY(
            fixture::execSql(p.path, QStringLiteral("UPDATE t_Bin SET Color = %1").arg(stored)));
        QVERIFY(p.database.open(p.path));
        // Copied before the restore, since the restore takes the entry out of the bin and the
        // notice below still needs the colour as it was stored.
        const BinEntry entry = p.bin().at(0);

        const auto done = restoreFromBin(p.database, p.pages, entry.id, p.runner());

        QVERIFY2(done && done->stored, qPrintable(done ? "" : done.error()));
        QCOMPARE(p.stored().front().color, restored);
        // A colour that was kept gives no notice. A replaced one is named with its stored value,
        // so 70000 has to appear in full and not as the 1 it became.
        QCOMPARE(restoredColorNotice(entry),
                 stored == restored ? QString() : u8(msg::kRestoredDefaultColor).arg(stored));
    }

    void restoreUnderATakenNameTakesTheNextNumber_data()
    {
        QTest::addColumn<QString>("listedAs"); // empty: a file somebody else put there
        QTest::newRow("a listed page") << "qph00001.htm";
        QTest::newRow("a listed page, in capitals") << "QPH00001.HTM";
        QTest::newRow("a listed page, in mixed case") << "qPh00001.hTm";
        QTest::newRow("another file") << "";
    }
    void restoreUnderATakenNameTakesTheNextNumber()
    {
        QFETCH(QString, listedAs);
        Project p;
        QVERIFY(p.make());
        const QByteArray file = p.bytes("qph00001.htm");
        QVERIFY(deletePageIntoBin(p.database, p.pages, 2, p.runner()));
        // Only the list is changed: P is listed under the deleted page's name, though no such file
        // exists. The spellings in capitals show that names are compared without regard to case,
        // as on file systems where both would be one file.
        if (!listedAs.isEmpty())
            p.pages.setRow(1, {"P", listedAs, 2});
        else
            QVERIFY(fixture::writeBytes(p.folder + "qph00001.htm", "not ours"));
        // This takes the name waiting in row 0 as well. The restore has to pass over 1 and 3 and
        // use 4, after which the next new page gets 5, and this file must keep its contents.
        QVERIFY(fixture::writeBytes(p.folder + "qph00003.htm", "not ours either"));

        const auto restored = restoreFromBin(p.database, p.pages, p.bin().at(0).id, p.runner());

        QVERIFY2(restored && restored->stored, qPrintable(restored ? "" : restored.error()));
        QCOMPARE(p.pages.row(1), (PageRow{"Q", "qph00004.htm", 4}));
        QCOMPARE(p.bytes("qph00004.htm"), file);
        QCOMPARE(p.pages.row(0).fileName, QStringLiteral("qph00005.htm"));
        QCOMPARE(p.database.readMainRecord()->htmlCounter, 5);
        QCOMPARE(p.bytes("qph00003.htm"), QByteArray("not ours either"));
    }

    // A delete that ended before its file was removed leaves the file of the bin's entry.
    void restoreOverItsOwnLeftFile()
    {
        Project p;
        QVERIFY(p.make());
        const QByteArray file = p.bytes("qph00001.htm");
        QVERIFY(deletePageIntoBin(p.database, p.pages, 2, p.runner()));
        // The same bytes as in the entry mark the file as the page's own, so the name counts as
        // free. With other contents under that name, the restore takes the next number instead.
        QVERIFY(fixture::writeBytes(p.folder + "qph00001.htm", file));
        QVERIFY(restoreFromBin(p.database, p.pages, p.bin().at(0).id, p.runner()));
        QCOMPARE(p.pages.row(1).fileName, QStringLiteral("qph00001.htm"));
        QCOMPARE(p.bytes("qph00001.htm"), file);
    }

    // The versions go into the bin with the page and come back with it.
    void versionsTravelWithThePage()
    {
        Project p;
        QVERIFY(p.make());
        PageSession session(p.pages, p.database);
        p.pages.select(2);
        // The load tells the session which text the save is about to replace. That text becomes
        // the version which has to travel with the page.
        const PageDraft first = session.load();
        QVERIFY(session.save({"Q", "second", 4}));
        QVERIFY(deletePageIntoBin(p.database, p.pages, 2, p.runner()));
        // With Q gone, row 1 is P, which has no versions of its own. After the restore the same
        // row number means Q, so it is selected again before its versions are read.
        p.pages.select(1);
        QVERIFY(session.versions()->empty());

        QVERIFY(restoreFromBin(p.database, p.pages, p.bin().at(0).id, p.runner()));
        p.pages.select(1);
        const auto versions = session.versions();
        QCOMPARE(versions->size(), std::size_t(1));
        QCOMPARE(draftOf(versions->at(0)), first);
    }

    void purgeRemovesTheEntryAndItsVersions()
    {
        Project p;
        QVERIFY(p.make());
        PageSession session(p.pages, p.database);
        p.pages.select(1);
        session.load();
        QVERIFY(session.save({"P", "second", 2}));
        QVERIFY(deletePageIntoBin(p.database, p.pages, 1, p.runner()));

        QVERIFY(purgeFromBin(p.database, p.bin().at(0).id));

        QVERIFY(p.bin().empty());
        // Asked for by file name, since no listed page leads to these versions any more. Any left
        // over would turn up as the history of a later page with that name.
        QCOMPARE(p.database.history().versions("qph00000.htm")->size(), std::size_t(0));
        QVERIFY(!QFile::exists(p.folder + "qph00000.htm"));
    }

    // A file that cannot be written leaves the entry in the bin and the site as it was.
    void unwrittenFileKeepsTheEntryInTheBin()
    {
        Project p;
        QVERIFY(p.make());
        QVERIFY(deletePageIntoBin(p.database, p.pages, 2, p.runner()));
        const QByteArray index = p.bytes("index.htm");
        const std::vector<PageRow> listed = p.pages.pages();
        const BinEntry entry = p.bin().at(0);
        // Starts as a failure only so that it can be assigned inside the block and looked at after
        // it. The limit has to end with the block, because the second restore needs to write its
        // files.
        Result<CommitResult> restored = failure(QString());
        {
            FileSizeLimit limit(16); // no room for the page file
            QVERIFY(limit.active());
            restored = restoreFromBin(p.database, p.pages, entry.id, p.runner());
        }
        QVERIFY(!restored);
        // Only the start is compared, as the message may go on with details of the failure.
        QVERIFY2(restored.error().startsWith(u8(msg::kRestoreNotWritten)),
                 qPrintable(restored.error()));
        QCOMPARE(p.pages.pages(), listed);
        QCOMPARE(p.bin().size(), std::size_t(1));
        QVERIFY(!QFile::exists(p.folder + "qph00001.htm"));
        QCOMPARE(p.bytes("index.htm"), index);
        QCOMPARE(QDir(p.folder).entryList({"*#*"}, QDir::Files), QStringList());
        // Nothing of the attempt stays in the way of the next one.
        QVERIFY(restoreFromBin(p.database, p.pages, entry.id, p.runner()));
        QCOMPARE(p.pages.row(1).fileName, QStringLiteral("qph00001.htm"));
    }

    // A commit that fails to store leaves the list, the folder and index.htm as they were.
    void unstoredCommitLeavesIndexAsItWas_data()
    {
        QTest::addColumn<bool>("restoring");
        QTest::newRow("delete into the bin") << false;
        QTest::newRow("restore from the bin") << true;
    }
    void unstoredCommitLeavesIndexAsItWas()
    {
        QFETCH(bool, restoring);
        Project p;
        QVERIFY(p.make());
        // A restore needs an entry, so a delete that succeeds comes first. The index and the list
        // are noted after it, which makes them the state just before the commit that fails.
        if (restoring)
            QVERIFY(deletePageIntoBin(p.database, p.pages, 2, p.runner()));
        const QByteArray index = p.bytes("index.htm");
        const std::vector<PageRow> listed = p.pages.pages();
        // Lets the real work alongside the commit succeed and only then reports a failure. That is
        // the hard case: the bin has already been changed within the commit, and all of it has to
        // be taken back.
        const CommitRunner failing = [&p](const std::function<Result<void>()>& alongside) {
            return commitMainPage(&p.database, p.fields, p.pages.pageRows(), true,
                                  [&alongside]() -> Result<void> {
                                      if (Result<void> done = alongside(); !done)
                                          return done;
                                      return failure(QStringLiteral("the disk is full"));
                                  });
        };
        const auto result = restoring
                                ? restoreFromBin(p.database, p.pages, p.bin().at(0).id, failing)
                                : deletePageIntoBin(p.database, p.pages, 2, failing);
        // The call itself succeeds and reports the loss through stored. A page file that cannot be
        // written is told differently, as a failed result with a message.
        QVERIFY(result);
        QVERIFY(!result->stored);
        QCOMPARE(p.pages.pages(), listed);
        QCOMPARE(p.bytes("index.htm"), index);
        // A failed restore keeps its entry and leaves no page file behind; a failed delete adds no
        // entry and leaves the page file in place.
        QCOMPARE(p.bin().size(), std::size_t(restoring ? 1 : 0));
        QCOMPARE(QFile::exists(p.folder + "qph00001.htm"), !restoring);
    }

    // A refused commit stores nothing: the page stays listed, in its place, with its file.
    void refusedCommitKeepsThePage()
    {
        Project p;
        QVERIFY(p.make());
        // A less-than sign in the main title makes the commit refuse, which has nothing to do with
        // the page being deleted.
        p.mainTitle = QStringLiteral("a<b");
        const auto deleted = deletePageIntoBin(p.database, p.pages, 2, p.runner());
        QVERIFY(deleted);
        QVERIFY(!deleted->accepted());
        QCOMPARE(p.pages.row(2), (PageRow{"Q", "qph00001.htm", 4}));
        // The count includes row 0, so three pages make 4.
        QCOMPARE(p.pages.count(), 4);
        QVERIFY(QFile::exists(p.folder + "qph00001.htm"));
        QVERIFY(p.bin().empty());
    }

    // A page whose file is gone goes into the bin all the same, and comes back without one.
    void pageWithoutAFileGoesIntoTheBin()
    {
        Project p;
        QVERIFY(p.make());
        QVERIFY(QFile::remove(p.folder + "qph00002.htm"));
        QVERIFY(deletePageIntoBin(p.database, p.pages, 3, p.runner()));
        // An entry without bytes stands for a page without a file. Restoring it lists the page
        // again but must not create an empty file.
        QCOMPARE(p.bin().at(0).fileBytes, QByteArray());
        QVERIFY(restoreFromBin(p.database, p.pages, p.bin().at(0).id, p.runner()));
        QCOMPARE(p.pages.row(1), (PageRow{"R", "qph00002.htm", 6}));
        QVERIFY(!QFile::exists(p.folder + "qph00002.htm"));
    }

    void projectWithoutTheTablesDeletesAndRestores()
    {
        Project p;
        QVERIFY(p.make("DROP TABLE t_PageVersion; DROP TABLE t_Bin"));
        QVERIFY(p.bin().empty());
        QVERIFY(deletePageIntoBin(p.database, p.pages, 1, p.runner()));
        // The delete has to add the missing tables before it can store its entry, so an old
        // project needs no separate step.
        QVERIFY(p.database.history().exist());
        QCOMPARE(p.bin().size(), std::size_t(1));
        QVERIFY(restoreFromBin(p.database, p.pages, p.bin().at(0).id, p.runner()));
        QCOMPARE(p.stored().size(), std::size_t(3));
    }

    void restoreRefusedAtThePageCeiling()
    {
        Project p;
        QVERIFY(p.make());
        QVERIFY(deletePageIntoBin(p.database, p.pages, 1, p.runner()));
        // The list is filled directly, as reaching the ceiling by saving pages would take
        // kMaxHtmlCounter commits. The refusal must come with the entry still in the bin and the
        // list at its full length, which is the ceiling plus row 0.
        std::vector<PageRow> full;
        for (int i = 0; i < kMaxHtmlCounter; ++i)
            full.push_back({"X", pageFileName(i + 10), 1});
        p.pages.reset(pageFileName(0), full);

        const auto refused = restoreFromBin(p.database, p.pages, p.bin().at(0).id, p.runner());

        QVERIFY(!refused);
        QCOMPARE(refused.error(), u8(msg::kPageCeiling));
        QCOMPARE(p.bin().size(), std::size_t(1));
        QCOMPARE(p.pages.count(), kMaxHtmlCounter + 1);
    }
};

QTEST_GUILESS_MAIN(PageBinTest)
#include "test_page_bin.moc"
