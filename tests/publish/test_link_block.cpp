// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_block.h"
#include "text_file.h"

#include <QTest>

#include <random>

using namespace pkp;

namespace {

// Encoded line by line through the plain encoder, independent of the block.
QByteArray expectedLines(const std::vector<PageRow>& pages)
{
    QByteArray out;
    for (const PageRow& page : pages)
        out += encodeCp932(QStringLiteral("<p><a href=\"") + page.fileName + QStringLiteral("\">") +
                           page.title + QStringLiteral("</a></p>\r\n"));
    return out;
}

// Draws from small pools, 18 titles and 50 file names, so that equal titles and names turn up
// again in a list and the block has real repeats to tell apart.
PageRow someRow(std::mt19937& random)
{
    static const char* const titles[] = {"京都", "奈良の大仏", "", "a&b", "😀絵文字", "ｶﾅ"};
    const int n = int(random() % 6);
    // Values in braces are evaluated from left to right, so one seed gives the same rows on each
    // run. As ordinary function arguments their order would be open.
    return {QString::fromUtf8(titles[n]) + QString::number(random() % 3),
            QStringLiteral("qph%1.htm").arg(random() % 50, 5, 10, QLatin1Char('0')),
            int(random() % 7) + 1};
}

} // namespace

// The block kept between indexes must always equal the lines encoded afresh.
class TestLinkBlock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows that repeat must not be matched twice, once from each end.
    void repeatedRows()
    {
        const PageRow a{QStringLiteral("同じ"), QStringLiteral("qph00001.htm"), 1};
        const PageRow b{QStringLiteral("別"), QStringLiteral("qph00002.htm"), 1};
        // From {a, a} to {a} the one row left equals both the first and the last old row. Counting
        // it from the front and again from the end would keep two lines where one belongs. The
        // other steps grow, shrink and empty the list around the same repeats.
        const std::vector<std::vector<PageRow>> steps = {{a, a},    {a}, {a, a, a}, {a, b, a}, {a},
                                                         {b, a, b}, {b}, {},        {a, a}};
        // One block serves the whole sequence, because each step tests what the step before left
        // in it.
        LinkBlock block;
        for (const auto& pages : steps)
            QCOMPARE(block.bytesFor(pages), expectedLines(pages));
    }

    void followsEveryKindOfChange()
    {
        // The fixed seed repeats the same 400 steps on each run, so the step number in a failure
        // is enough to find the change again.
        std::mt19937 random(7);
        LinkBlock block;
        std::vector<PageRow> pages;
        for (int step = 0; step < 400; ++step) {
            // An empty list gives position 0 and avoids a division by zero. Inserting there is
            // valid; the cases that touch an existing row test for one first.
            const std::size_t at = pages.empty() ? 0 : random() % pages.size();
            switch (random() % 8) {
            case 0:
                pages.insert(pages.begin() + at, someRow(random));
                break;
            case 1:
                if (!pages.empty())
                    pages.erase(pages.begin() + at);
                break;
            case 2:
                // Also false for an empty list, where at + 1 is 1 and the size 0.
                if (at + 1 < pages.size())
                    std::swap(pages[at], pages[at + 1]);
                break;
            case 3:
                if (!pages.empty())
                    pages[at].title = someRow(random).title;
                break;
            case 4:
                if (!pages.empty())
                    pages[at].color = someRow(random).color; // not in the line
                break;
            case 5:
                // The same text in a copy of its own, so only its characters can tell.
                if (!pages.empty())
                    pages[at].fileName =
                        QString(pages[at].fileName.constData(), pages[at].fileName.size());
                break;
            case 6:
                // Two rows at the front move the rest by two places at once.
                pages.insert(pages.begin(), {someRow(random), someRow(random)});
                break;
            default:
                // Clearing is rare, about one step in 160, so that lists have time to grow.
                // Otherwise this case leaves the pages as they are and asks for the same block
                // twice.
                if (random() % 20 == 0)
                    pages.clear();
                break;
            }
            const QByteArray& bytes = block.bytesFor(pages);
            QVERIFY2(bytes == expectedLines(pages), qPrintable(QString::number(step)));
        }
    }
};

QTEST_GUILESS_MAIN(TestLinkBlock)
#include "test_link_block.moc"
