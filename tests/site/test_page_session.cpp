// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving a page without any window: the files, the page list and the counter.
#include "page_session.h"

#include "opened_project.h"
#include "page_file.h"
#include "page_list.h"
#include "project_database.h"
#include "site_messages.h"
#include "utf8_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

namespace {

// A project in its own folder, opened, with the page list loaded as the main window does.
struct Project : fixture::OpenedProject {
    // The page list and the database belong to the base, so they are built before the session and
    // destroyed after it.
    PageSession session{pages, database};

    // The name can be chosen so that a test can give the project file a name that a page might
    // also have.
    bool make(const fixture::ProjectSetup& setup, const QString& name = QStringLiteral("site.qph"))
    {
        return OpenedProject::make(setup, {}, name);
    }
    // Reads the record from the database each time, so a test sees the stored counter. The result
    // is not checked before use, so the project must be open.
    int counter() { return database.readMainRecord()->htmlCounter; }
    // Includes row 0, the entry for a new page, so a project with one page gives two rows.
    std::vector<PageRow> rows() const
    {
        std::vector<PageRow> all;
        for (int i = 0; i < pages.count(); ++i)
            all.push_back(pages.row(i));
        return all;
    }
};

// The page uses number 0 and the counter stands at 1, so the next new page gets qph00001.htm. Only
// the list entry is set up: tests that need the file qph00000.htm write it themselves.
fixture::ProjectSetup onePage(int htmlCounter = 1)
{
    fixture::ProjectSetup setup;
    setup.htmlCounter = htmlCounter;
    setup.pages = {{QStringLiteral("Old"), QStringLiteral("qph00000.htm"), 3}};
    return setup;
}

} // namespace

class PageSessionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newPageTakesTheReservedNameAndRaisesTheCounter()
    {
        Project p;
        QVERIFY(p.make(onePage()));
        // Row 0 is the entry for a new page; a save made from it adds a page instead of changing
        // one.
        p.pages.select(0);
        const PageDraft draft{QStringLiteral("  新しい  "), QStringLiteral("一行\n二行"), 4};

        const auto saved = p.session.save(draft);

        QVERIFY2(saved, qPrintable(saved.error()));
        // A save returns the draft as it was stored, with the title trimmed and the text
        // untouched.
        QCOMPARE(*saved, (PageDraft{QStringLiteral("新しい"), draft.text, 4}));
        QCOMPARE(p.bytes("qph00001.htm"),
                 encodeCp932(pageFileText(QStringLiteral("新しい"), 4, draft.text)));
        // The new page goes in at row 1, above the older ones, with the name that row 0 had held
        // for it. Row 0 then holds the next name, qph00002.htm, and is back at colour 1.
        QCOMPARE(p.rows(), (std::vector<PageRow>{{u8(msg::kNewPageTitle), "qph00002.htm", 1},
                                                 {"新しい", "qph00001.htm", 4},
                                                 {"Old", "qph00000.htm", 3}}));
        // The selection moves to the page just made, so saving again changes that page and does
        // not add another.
        QCOMPARE(p.pages.selectedRow(), 1);
        QCOMPARE(p.counter(), 2);
    }

    void existingPageKeepsItsNameAndTheCounter()
    {
        Project p;
        QVERIFY(p.make(onePage()));
        // The file has to be written here, since load() takes the title, text and colour from it.
        QVERIFY(fixture::writeBytes(p.folder + "qph00000.htm",
                                    encodeCp932(pageFileText("Old", 3, "before"))));
        p.pages.select(1);
        QCOMPARE(p.session.load(), (PageDraft{"Old", "before", 3}));

        QVERIFY(p.session.save({"Renamed", "after", 5}));

        QCOMPARE(p.bytes("qph00000.htm"), encodeCp932(pageFileText("Renamed", 5, "after")));
        QCOMPARE(p.rows().at(1), (PageRow{"Renamed", "qph00000.htm", 5}));
        QCOMPARE(p.pages.count(), 2);
        QCOMPARE(p.counter(), 1);
    }

    void saveAsNewLeavesTheOriginalRow()
    {
        Project p;
        QVERIFY(p.make(onePage()));
        p.pages.select(1);
        // Saved while row 1 is selected, yet the draft gets a new name and a row of its own, and
        // "Old" moves down to row 2.
        QVERIFY(p.session.saveAsNew({"Copy", "text", 1}));
        QCOMPARE(p.rows().at(1), (PageRow{"Copy", "qph00001.htm", 1}));
        QCOMPARE(p.rows().at(2), (PageRow{"Old", "qph00000.htm", 3}));
        // The original had no file to begin with, so one appearing here would mean the copy was
        // written under the wrong name.
        QVERIFY(!QFile::exists(p.folder + "qph00000.htm"));
    }

    void refusedDraftChangesNothing_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        // The title is trimmed before it is checked, so blanks alone count as no title.
        QTest::newRow("spaces for a title") << "   "
                                            << "x" << u8(msg::kNoTitle);
        QTest::newRow("no text") << "T"
                                 << "  " << u8(msg::kNoText);
        QTest::newRow("comma in the title") << "a,b"
                                            << "x" << u8(msg::kInvalidTitle);
        QTest::newRow("end marker in the text") << "T"
                                                << "a<!q_pkphtm e>b" << u8(msg::kEndMarkerInText);
    }
    void refusedDraftChangesNothing()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        Project p;
        QVERIFY(p.make(onePage()));
        // Taken before the save, so that the names, titles, colours and order of all rows can be
        // compared afterwards.
        const auto before = p.rows();
        p.pages.select(0);

        const auto saved = p.session.save({title, text, 1});

        QVERIFY(!saved);
        QCOMPARE(saved.error(), warning);
        QCOMPARE(p.rows(), before);
        QCOMPARE(p.counter(), 1);
        // The refusal comes before anything is written: no page file is found in the folder, under
        // the reserved name or another.
        QCOMPARE(QDir(p.folder).entryList({"*.htm"}), QStringList());
    }

    // A counter left behind (not stored, a damaged file) never gives two pages one file.
    void takenNamesAreSkippedUpToTheLimit()
    {
        Project p;
        // The counter says 0, but "Old" already uses qph00000.htm. The save steps over it to
        // number 1 and stores 2 as the next to try.
        QVERIFY(p.make(onePage(0)));
        p.pages.select(0);
        QVERIFY(p.session.save({"A", "a", 1}));
        QVERIFY(QFile::exists(p.folder + "qph00001.htm"));
        QCOMPARE(p.counter(), 2);

        Project full;
        // With the counter at the limit there is no number to try, and the save is refused.
        QVERIFY(full.make(onePage(kMaxHtmlCounter)));
        full.pages.select(0);
        const auto refused = full.session.save({"B", "b", 1});
        QVERIFY(!refused);
        QCOMPARE(refused.error(), u8(msg::kCounterFull));
    }

    // Names of pages taken in any letter case, and nothing else, whatever the list's order.
    void newNumberSkipsTheNamesOfListedPages_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("counter free") << 5 << QStringList{"qph00000.htm"} << "qph00005.htm";
        QTest::newRow("a run taken, out of order")
            << 0 << QStringList{"qph00002.htm", "qph00000.htm", "qph00001.htm"} << "qph00003.htm";
        // The first free number is taken, not the one after the highest: 0 and 1 are in use, 2 is
        // free, and the page at 3 does not matter.
        QTest::newRow("a gap") << 0 << QStringList{"qph00000.htm", "qph00001.htm", "qph00003.htm"}
                               << "qph00002.htm";
        QTest::newRow("other letter case")
            << 0 << QStringList{"QPH00000.HTM", "Qph00001.Htm"} << "qph00002.htm";
        // None of these stands for number 0: too few or too many digits, another first letter,
        // another ending, full-width digits, a minus sign or a blank among the digits.
        QTest::newRow("names of other shapes")
            << 0 << QStringList{"qph0000.htm",   "qph000000.htm",         "xph00000.htm",
                                "qph00000.html", u8("qph０００００.htm"), "qph-0000.htm",
                                "qph 0000.htm"}
            << "qph00000.htm";
        // The search starts at the counter and does not go back: 3 is taken, so 4 is chosen
        // although 0 and 2 are free.
        QTest::newRow("below the counter")
            << 3 << QStringList{"qph00001.htm", "qph00003.htm"} << "qph00004.htm";
        // The search starts at 0 when the counter is below it; number 0 is taken here, which
        // leaves 1.
        QTest::newRow("a negative counter") << -5 << QStringList{"qph00000.htm"} << "qph00001.htm";
    }

    void newNumberSkipsTheNamesOfListedPages()
    {
        QFETCH(int, counter);
        QFETCH(QStringList, names);
        QFETCH(QString, chosen);
        fixture::ProjectSetup setup;
        setup.htmlCounter = counter;
        for (const QString& name : names)
            setup.pages.push_back({QStringLiteral("P"), name, 1});
        Project p;
        QVERIFY(p.make(setup));
        p.pages.select(0);
        QVERIFY(p.session.save({"N", "n", 1}));
        QCOMPARE(p.pages.row(1).fileName, chosen);
        QVERIFY(QFile::exists(p.folder + chosen));
    }

    // Every name from the counter up to the limit taken: no number is left.
    void lastFreeNumbersAtTheLimit()
    {
        fixture::ProjectSetup setup;
        setup.htmlCounter = kMaxHtmlCounter - 3;
        // Takes the numbers kMaxHtmlCounter - 3 and kMaxHtmlCounter - 2. The one below the limit
        // stays free and is the last that can be given out.
        for (int n = kMaxHtmlCounter - 3; n < kMaxHtmlCounter - 1; ++n)
            setup.pages.push_back({QStringLiteral("P"), pageFileName(n), 1});
        Project p;
        QVERIFY(p.make(setup));
        p.pages.select(0);
        QVERIFY(p.session.save({"N", "n", 1}));
        QCOMPARE(p.pages.row(1).fileName, pageFileName(kMaxHtmlCounter - 1));
        // The save above moved the selection to the new page. Without going back to row 0, the
        // next save would change that page and need no new number.
        p.pages.select(0);
        const auto refused = p.session.save({"M", "m", 1});
        QVERIFY(!refused);
        QCOMPARE(refused.error(), u8(msg::kCounterFull));
    }

    // A project file named like a page is never written over by that page.
    void pageNamedLikeTheProjectFileIsRefused()
    {
        Project p;
        fixture::ProjectSetup setup;
        setup.pages = {{"Self", "site.htm", 1}};
        QVERIFY(p.make(setup, QStringLiteral("site.htm")));
        const QByteArray before = fixture::readBytes(p.path);
        p.pages.select(1);

        const auto saved = p.session.save({"Self", "text", 1});

        QVERIFY(!saved);
        // The general message opens a bracket, the reason follows, and the last character closes
        // it.
        QCOMPARE(saved.error(),
                 u8(msg::kPageNotWritten) + u8(msg::kPageIsProject) + QLatin1Char(')'));
        // Closed before the file is read, so that the bytes compared are those the database leaves
        // behind.
        p.database.close();
        QCOMPARE(fixture::readBytes(p.path), before);
    }

    void removedPageFileStaysInTheProjectFolder()
    {
        Project p;
        fixture::ProjectSetup setup;
        // The project's stored file path names a different folder from the one it lies in. Both
        // get a page file of the same name, to show which of them is removed.
        setup.filePath = p.dir.path() + QStringLiteral("/elsewhere/");
        QVERIFY(p.make(setup, QStringLiteral("site.htm")));
        QVERIFY(QDir().mkpath(setup.filePath));
        for (const QString& folder : {p.folder, setup.filePath})
            QVERIFY(fixture::writeBytes(folder + "qph00000.htm", "page"));

        QVERIFY(removePageFile(p.database, QStringLiteral("qph00000.htm")));
        // The project's own file is refused even though it lies in the right folder and ends like
        // a page.
        QVERIFY(!removePageFile(p.database, QStringLiteral("site.htm")));

        QVERIFY(!QFile::exists(p.folder + "qph00000.htm"));
        QVERIFY(QFile::exists(setup.filePath + "qph00000.htm"));
        QVERIFY(QFile::exists(p.path));
        p.database.close();
        QVERIFY(!removePageFile(p.database, QStringLiteral("qph00000.htm")));
    }
};

QTEST_GUILESS_MAIN(PageSessionTest)
#include "test_page_session.moc"
