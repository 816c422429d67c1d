// SPDX-License-Identifier: GPL-3.0-or-later
// The checks and choices of the page list commands, without any window.
#include "page_commands.h"

#include "page_list.h"
#include "project_database.h"
#include "scratch_folders.h"
#include "scripted_prompter.h"
#include "site_messages.h"

#include <QTest>

using namespace pkp;

namespace {

// "＜新規＞" and three pages.
void fill(PageList& pages)
{
    // The list takes the new page's file name apart from the pages and puts it in row 0, so A, B
    // and C are rows 1 to 3.
    pages.reset(QStringLiteral("qph00003.htm"),
                {{QStringLiteral("A"), QStringLiteral("qph00000.htm"), 1},
                 {QStringLiteral("B"), QStringLiteral("qph00001.htm"), 2},
                 {QStringLiteral("C"), QStringLiteral("qph00002.htm"), 3}});
}

QStringList titles(const PageList& pages)
{
    QStringList shown;
    // Starts at 1 to leave out the new page, so the result holds just the pages in their order.
    for (int i = 1; i < pages.count(); ++i)
        shown << pages.row(i).title;
    return shown;
}

} // namespace

class PageCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void movingAPage_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selected");
        const QStringList still{"A", "B", "C"};
        // Row -1 means that nothing is selected. Row 0 is the new page, which has no place to move
        // from, so both get the same warning.
        QTest::newRow("nothing selected") << -1 << 1 << warning(msg::kSelectToMove) << still << -1;
        QTest::newRow("the new page") << 0 << 1 << warning(msg::kSelectToMove) << still << 0;
        // The row above is the new page, which must stay first, so row 1 is the upper end for a
        // page.
        QTest::newRow("the first up") << 1 << -1 << warning(msg::kCannotMoveUp) << still << 1;
        QTest::newRow("the last down") << 3 << 1 << warning(msg::kCannotMoveDown) << still << 3;
        // The selection follows the page: B moves from row 2 to row 1 and stays selected, and in
        // the next case it goes to row 3.
        QTest::newRow("up") << 2 << -1 << QString() << QStringList{"B", "A", "C"} << 1;
        QTest::newRow("down") << 2 << 1 << QString() << QStringList{"A", "C", "B"} << 3;
    }
    void movingAPage()
    {
        QFETCH(int, row);
        QFETCH(int, step);
        // From here on this name hides the warning() function, so the expected text is built in
        // the data function and used below as it is.
        QFETCH(QString, warning);
        QFETCH(QStringList, after);
        QFETCH(int, selected);
        PageList pages;
        fill(pages);
        pages.select(row);
        ScriptedPrompter prompter;

        // The result says whether the page moved, which is exactly when no warning is due.
        QCOMPARE(moveSelectedPage(pages, step, prompter), warning.isEmpty());

        QCOMPARE(prompter.prompts, warning.isEmpty() ? QStringList{} : QStringList{warning});
        QCOMPARE(titles(pages), after);
        QCOMPARE(pages.selectedRow(), selected);
    }

    void deletingAPage_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<bool>("goesOn");
        // With no page selected the refusal comes as a warning and nothing is asked, so the answer
        // in this row and the next plays no part.
        QTest::newRow("nothing selected")
            << -1 << int(AnswerYes) << QStringList{warning(msg::kSelectToDelete)} << false;
        QTest::newRow("the new page")
            << 0 << int(AnswerYes) << QStringList{warning(msg::kCannotDeleteNew)} << false;
        QTest::newRow("Yes") << 2 << int(AnswerYes) << QStringList{question(msg::kAskDelete)}
                             << true;
        QTest::newRow("No") << 2 << int(AnswerNo) << QStringList{question(msg::kAskDelete)}
                            << false;
        // When no box could be shown there is no Yes, and the page stays.
        QTest::newRow("no box") << 2 << int(AnswerNone) << QStringList{question(msg::kAskDelete)}
                                << false;
    }
    void deletingAPage()
    {
        QFETCH(int, row);
        QFETCH(int, answer);
        QFETCH(QStringList, prompts);
        QFETCH(bool, goesOn);
        PageList pages;
        fill(pages);
        pages.select(row);
        ScriptedPrompter prompter;
        // Only a page leads to the question, so only then is an answer queued.
        if (row > 0)
            prompter.queueAnswers({Answer(answer)});

        QCOMPARE(confirmPageDeletion(pages, prompter), goesOn);
        QCOMPARE(prompter.prompts, prompts);
        QCOMPARE(pages.count(), 4); // the caller removes the page
    }

    void addingAndUpdatingNeedTheirRows()
    {
        PageList pages;
        ScriptedPrompter prompter;
        // An empty list has not even the row for a new page, so there is nothing to select.
        QVERIFY(!selectNewPage(pages, prompter)); // no project loaded
        QVERIFY(!checkPageToUpdate(pages, prompter));
        fill(pages);
        pages.select(2);
        QVERIFY(checkPageToUpdate(pages, prompter));
        QVERIFY(selectNewPage(pages, prompter));
        QCOMPARE(pages.selectedRow(), 0);
        // selectNewPage has moved the selection to row 0, and an entry that is not yet a page
        // cannot be updated.
        QVERIFY(!checkPageToUpdate(pages, prompter));
        // Three refusals give three warnings in this order; the two calls that succeed say
        // nothing.
        QCOMPARE(prompter.prompts,
                 (QStringList{warning(msg::kNoPages), warning(msg::kSelectToUpdate),
                              warning(msg::kSelectToUpdate)}));
    }

    void theEditorNeedsAnOpenProjectAndARow()
    {
        fixture::ScratchFolders dir;
        ProjectDatabase database;
        PageList pages;
        fill(pages);
        pages.select(1);
        ScriptedPrompter prompter;
        QVERIFY(!mayOpenEditor(database, pages, false, prompter)); // no project open
        QVERIFY(database.open(dir.project()));
        QVERIFY(mayOpenEditor(database, pages, false, prompter));
        // The project is still open, so the refusal that follows comes from the missing row alone.
        pages.select(-1);
        QVERIFY(!mayOpenEditor(database, pages, true, prompter));
        // Both refusals are silent: the editor just does not open.
        QVERIFY(prompter.prompts.isEmpty());
    }

    void keysOnTheList_data()
    {
        // Key and command pass through the table as int, which QTest stores and prints without
        // further set-up for the enums.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("command");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 2 << int(PageListKey::Delete);
        // Enter depends on the row: the new page is added, a page is updated, and with nothing
        // selected the key does nothing. The keypad's Enter has a key code of its own and must act
        // alike.
        QTest::newRow("Enter on the new page") << int(Qt::Key_Return) << 0 << int(PageListKey::Add);
        QTest::newRow("keypad Enter on a page")
            << int(Qt::Key_Enter) << 1 << int(PageListKey::Update);
        QTest::newRow("Enter on nothing") << int(Qt::Key_Return) << -1 << int(PageListKey::Nothing);
        // A key that is no command gets a value apart from Nothing, so the caller can tell the two
        // cases apart.
        QTest::newRow("a letter") << int(Qt::Key_A) << 1 << int(PageListKey::Other);
    }
    void keysOnTheList()
    {
        QFETCH(int, key);
        QFETCH(int, row);
        QFETCH(int, command);
        QCOMPARE(int(pageListKey(key, row)), command);
    }

    void alignmentClicksFromLoadingDoNotCommit_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("commits");
        QTest::newRow("a click") << 2 << 2 << true;
        // Loading marks an entry by a number ten higher: 13 selects entry 3 but must not commit,
        // while a plain 2 selects entry 2 and does.
        QTest::newRow("loading's mark") << 13 << 3 << false;
    }
    void alignmentClicksFromLoadingDoNotCommit()
    {
        QFETCH(int, number);
        QFETCH(int, entry);
        QFETCH(bool, commits);
        const LinkPositionClick click = linkPositionClick(number);
        QCOMPARE(click.entry, entry);
        QCOMPARE(click.commits, commits);
    }

    void aCommitTellsWhatFailed()
    {
        CommitResult result;
        // Both parts fail at once, to show that neither warning hides the other and that storing
        // is reported before the index page.
        result.stored = failure(QStringLiteral("disk full"));
        result.indexed = failure(QStringLiteral("read-only"));
        // Each warning is its lead, the reason from the result and a closing bracket.
        QCOMPARE(commitWarnings(result),
                 (QStringList{QString::fromUtf8(msg::kStoreFailedLead) + "disk full)",
                              QString::fromUtf8(msg::kIndexFailedLead) + "read-only)"}));
        // A result left at its defaults counts as success in both parts and gives no warnings.
        QCOMPARE(commitWarnings(CommitResult{}), QStringList());
    }
};

// The Qt::Key values used above belong to QtCore, so these tests need no window system either.
QTEST_GUILESS_MAIN(PageCommandsTest)
#include "test_page_commands.moc"
