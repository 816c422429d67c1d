// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_list.h"

#include <QSignalSpy>
#include <QTest>

using namespace pkp;

namespace {

// The colours 2, 3 and 4 all differ from each other and from the 1 that row 0 gets, so a row that
// took its file or colour from a neighbour fails the comparisons below.
std::vector<PageRow> threePages()
{
    return {{QStringLiteral("P"), QStringLiteral("qph00000.htm"), 2},
            {QStringLiteral("Q"), QStringLiteral("qph00001.htm"), 3},
            {QStringLiteral("R"), QStringLiteral("qph00002.htm"), 4}};
}

// Goes through row() and count(), so row 0 is part of the result, unlike with pages().
QStringList titles(const PageList& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.row(i).title;
    return out;
}

} // namespace

class PageListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resetPutsTheReservationInRowZero()
    {
        PageList list;
        list.reset(QStringLiteral("qph00003.htm"), threePages());
        QCOMPARE(list.count(), 4);
        QCOMPARE(list.row(0),
                 (PageRow{QStringLiteral("＜新規＞"), QStringLiteral("qph00003.htm"), 1}));
        // Having a row 0 does not select it: after a reset the selection is -1.
        QCOMPARE(list.selectedRow(), -1);
        // pages() leaves row 0 out, so three rows come back although count() is 4.
        QCOMPARE(list.pages(), threePages());
    }

    void swapMovesFileAndColourWithTheTitle()
    {
        PageList list;
        list.reset(QStringLiteral("qph00003.htm"), threePages());
        list.swapRows(1, 2);
        QCOMPARE(titles(list), (QStringList{QStringLiteral("＜新規＞"), "Q", "P", "R"}));
        // The whole row is compared: "P" must arrive in row 2 together with qph00000.htm and
        // colour 2.
        QCOMPARE(list.row(2), threePages()[0]);
    }

    void removeClearsTheSelection()
    {
        PageList list;
        list.reset(QStringLiteral("qph00003.htm"), threePages());
        list.select(2);
        // The spy is made after select(2), so the one signal it counts comes from removeRow()
        // alone.
        QSignalSpy spy(&list, &PageList::selectionChanged);
        list.removeRow(2);
        QCOMPARE(list.selectedRow(), -1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(titles(list), (QStringList{QStringLiteral("＜新規＞"), "P", "R"}));
    }

    // Row 0 is kept apart from the pages; taking it away still leaves the rows in order.
    void removingRowZeroMovesTheFirstPageUp()
    {
        PageList list;
        list.reset(QStringLiteral("qph00003.htm"), threePages());
        list.removeRow(0);
        QCOMPARE(titles(list), (QStringList{"P", "Q", "R"}));
        QCOMPARE(list.row(0), threePages()[0]);
        // "P" has become row 0 and therefore no longer counts as a page; pages() starts at "Q".
        QCOMPARE(list.pages(), (std::vector<PageRow>{threePages()[1], threePages()[2]}));
        // With no pages behind it, taking row 0 away must leave a truly empty list.
        list.reset(QStringLiteral("qph00000.htm"), {});
        list.removeRow(0);
        QVERIFY(list.isEmpty());
        QCOMPARE(list.count(), 0);
    }

    void newPageFromRowZeroLandsInRowOne()
    {
        PageList list;
        list.reset(QStringLiteral("qph00003.htm"), threePages());
        list.setRow(0, {QStringLiteral("N"), QStringLiteral("qph00003.htm"), 5});
        // The edited row 0 moves down to row 1 with its own file name and colour, and a fresh row
        // 0 with the default title and colour 1 takes the name passed in.
        list.insertNewPageFromRowZero(QStringLiteral("qph00004.htm"));
        QCOMPARE(titles(list), (QStringList{QStringLiteral("＜新規＞"), "N", "P", "Q", "R"}));
        QCOMPARE(list.row(0).fileName, QStringLiteral("qph00004.htm"));
        QCOMPARE(list.row(0).color, 1);
        QCOMPARE(list.row(1), (PageRow{"N", "qph00003.htm", 5}));
    }

    void selectOutOfRangeSelectsNothing()
    {
        PageList list;
        list.reset(QStringLiteral("qph00000.htm"), {});
        // Without pages, 0 is the single valid row, so 5 ends as -1 while 0 is accepted.
        list.select(5);
        QCOMPARE(list.selectedRow(), -1);
        list.select(0);
        QCOMPARE(list.selectedRow(), 0);
    }
};

QTEST_GUILESS_MAIN(PageListTest)
#include "test_page_list.moc"
