// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_list.h"

#include <QTest>

#include <random>

using namespace pkp;

// What the page list says changed since an earlier moment, which the stored rows and the
// link lines of index.htm trust instead of comparing every row.
class TestPageChanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneChangeNamesItsRow_data();
    void oneChangeNamesItsRow();
    void whatItCallsAlikeAlwaysIs();
    void aNewListIsNotKnown();
};

namespace {

// Title and file name both hold n, so pages made from different numbers differ. The colour stays
// within 1 to 7: page 50 gets 1 + 50 % 7 = 2.
PageRow page(int n)
{
    return {QStringLiteral("旅 %1").arg(n), QStringLiteral("qph%1.htm").arg(n), 1 + n % 7};
}

// Pages 0 to count - 1 become rows 1 to count, and row 0 gets a file name that none of them has.
// The list is replaced as a whole, which also cuts it off from its earlier revisions.
void fill(PageList& list, int count)
{
    std::vector<PageRow> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(page(i));
    list.reset(QStringLiteral("qph99999.htm"), std::move(pages));
}

} // namespace

void TestPageChanges::oneChangeNamesItsRow_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("head");
    QTest::addColumn<int>("tail");
    // Ten pages as rows 1..10; head and tail count pages left alike at either end.
    QTest::newRow("row 4 retitled") << "set 4" << 3 << 6;
    // Row 0 is not among the pages, so none of them changed. INT_MAX at both ends says so without
    // naming a length, and users have to cut it down to the length of their list.
    QTest::newRow("row 0, no page") << "set 0" << INT_MAX << INT_MAX;
    QTest::newRow("rows 3 and 4 swapped") << "swap 3 4" << 2 << 6;
    // Of the two rows only row 2 is a page: the one before it and the eight after it are alike.
    QTest::newRow("the new row swapped with row 2") << "swap 0 2" << 1 << 8;
    QTest::newRow("row 1 taken out") << "remove 1" << 0 << 9;
    QTest::newRow("row 0 taken out: row 1 moves up") << "remove 0" << 0 << 9;
    QTest::newRow("the last row out") << "remove 10" << 9 << 0;
    // The tail is counted from the end, so the old rows 6 to 10 count as alike although they are
    // now rows 7 to 11.
    QTest::newRow("a page put in as row 6") << "insert 6" << 5 << 5;
    QTest::newRow("the new page saved") << "saved" << 0 << 10;
}

void TestPageChanges::oneChangeNamesItsRow()
{
    QFETCH(QString, change);
    QFETCH(int, head);
    QFETCH(int, tail);
    PageList list;
    fill(list, 10);
    // Taken after fill(), so that the one edit below is all that lies between this revision and
    // the check.
    const std::uint64_t before = list.changes().revision();
    const QStringList words = change.split(u' ');
    if (words[0] == QLatin1String("set"))
        list.setRow(words[1].toInt(), page(50));
    else if (words[0] == QLatin1String("swap"))
        list.swapRows(words[1].toInt(), words[2].toInt());
    else if (words[0] == QLatin1String("remove"))
        list.removeRow(words[1].toInt());
    else if (words[0] == QLatin1String("insert"))
        list.insertPage(words[1].toInt(), page(50));
    else
        list.insertNewPageFromRowZero(QStringLiteral("qph99998.htm"));
    QVERIFY(list.changes().covers(list.pageRows()));
    const auto span = list.changes().since(before);
    QVERIFY(span);
    QCOMPARE(span->head, head);
    QCOMPARE(span->tail, tail);
}

// Random edits, looked at from random earlier moments: every row called alike at either
// end is the row that stood there then.
void TestPageChanges::whatItCallsAlikeAlwaysIs()
{
    // A fixed seed, with plain remainders instead of the library's distributions, gives the same
    // edits on each run, so a failure can be repeated.
    std::mt19937 random(26);
    PageList list;
    fill(list, 30);
    std::vector<std::pair<std::uint64_t, std::vector<PageRow>>> moments;
    // Starts above the 30 pages of fill() and only rises, so each new page is unlike all others. A
    // wrongly named row cannot pass by looking the same by chance.
    int fresh = 100;
    for (int step = 0; step < 600; ++step) {
        if (step % 7 == 0)
            moments.emplace_back(list.changes().revision(), list.pages());
        const int count = list.count();
        const int row = int(random() % std::uint32_t(count));
        switch (random() % 5) {
        case 0:
            list.setRow(row, page(++fresh));
            break;
        case 1:
            list.swapRows(row, int(random() % std::uint32_t(count)));
            break;
        case 2:
            // Keeps at least three rows, counting row 0, so that the edits do not run out of pages
            // to work on.
            if (count > 3)
                list.removeRow(std::max(row, 1));
            break;
        case 3:
            list.insertPage(std::max(row, 1), page(++fresh));
            break;
        default:
            list.setRow(0, page(++fresh));
            list.insertNewPageFromRowZero(QStringLiteral("qph%1.htm").arg(++fresh));
            break;
        }
        const std::vector<PageRow> now = list.pages();
        QVERIFY(list.changes().covers(list.pageRows()));
        for (const auto& [revision, then] : moments) {
            const auto span = list.changes().since(revision);
            if (!span)
                continue; // too far back: the keepers compare every row
            const int common = int(std::min(then.size(), now.size()));
            const int head = std::min(span->head, common);
            // Head and tail must not overlap. With 30 pages and no change both are INT_MAX: head
            // becomes 30 and tail 0. A span that calls too few rows alike would pass here; the
            // exact counts are checked by oneChangeNamesItsRow().
            const int tail = std::min(span->tail, common - head);
            for (int i = 0; i < head; ++i)
                QVERIFY(now[std::size_t(i)] == then[std::size_t(i)]);
            for (int i = 1; i <= tail; ++i)
                QVERIFY(now[now.size() - std::size_t(i)] == then[then.size() - std::size_t(i)]);
        }
    }
}

void TestPageChanges::aNewListIsNotKnown()
{
    PageList list;
    fill(list, 5);
    const std::uint64_t before = list.changes().revision();
    list.setRow(2, page(9));
    fill(list, 5);
    // The refilled list holds the same pages as the first one, yet a revision from before reset()
    // gets no answer, while the current revision does.
    QVERIFY(!list.changes().since(before));
    QVERIFY(list.changes().since(list.changes().revision()));
    // Another list of rows is not the one the changes are of.
    const std::vector<PageRow> copy = list.pages();
    // The copy holds equal rows, but equal contents are not enough: covers() accepts the list's
    // own rows only.
    QVERIFY(!list.changes().covers(copy));
}

QTEST_GUILESS_MAIN(TestPageChanges)
#include "test_page_changes.moc"
