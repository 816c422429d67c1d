// SPDX-License-Identifier: GPL-3.0-or-later
// The lines the site settings put in the head of every file: exactly where and what they are,
// the page text read back unchanged with them, and a file's head swapped with nothing else
// touched.
#include "index_page.h"
#include "page_file.h"
#include "page_head.h"
#include "project_fixture.h"
#include "text_file.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

namespace {

// Takes three switches for the head through their combinations. headOf() unpacks them from a
// number, pageBytes() builds an encoded page, and these constants hold the lines expected for each
// switch, with their own line breaks so that they can be joined and inserted as they stand. The
// tests compare whole files: with lines inserted by hand into a page built without them, with text
// read back from disk, and, for withHeadLines(), with a page built with the new head from the
// start.
const QByteArray kCharset =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n";
// Two lines in the file: the viewport, and a style rule spread over two literals.
const QByteArray kPhone =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
    "<style>@media (max-width:960px){body{overflow-wrap:break-word}"
    "pre{white-space:pre-wrap}img{max-width:100%;height:auto}}</style>\r\n";
const QByteArray kRobots = "<meta name=\"robots\" content=\"noindex, nofollow, noarchive\">\r\n";

// Bit 1 is the phone lines, 2 the code page and 4 the robots line, so 6 gives the code page and
// robots without the phone lines. The numbers 0 to 7 cover all combinations.
PageHead headOf(int bits)
{
    return {bool(bits & 1), bool(bits & 2), bool(bits & 4)};
}

QByteArray pageBytes(const QString& title, const QString& text, const PageHead& head)
{
    return encodeCp932(pageFileText(title, 3, text, head));
}

} // namespace

class TestPageHead : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linesStandBetweenHeadAndTitle_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("all off") << 0 << QByteArray();
        QTest::newRow("phone") << 1 << kPhone;
        QTest::newRow("code page") << 2 << kCharset;
        QTest::newRow("robots") << 4 << kRobots;
        // The order in the file is fixed as code page, phone, robots and does not follow the bits.
        QTest::newRow("phone and code page") << 3 << kCharset + kPhone;
        QTest::newRow("all three") << 7 << kCharset + kPhone + kRobots;
    }
    void linesStandBetweenHeadAndTitle()
    {
        QFETCH(int, bits);
        QFETCH(QByteArray, lines);
        const PageHead head = headOf(bits);
        const QByteArray off = pageBytes(QStringLiteral("日記"), QStringLiteral("abc\n"), {});
        const QByteArray on = pageBytes(QStringLiteral("日記"), QStringLiteral("abc\n"), head);
        const QByteArray opening = "<html>\r\n<head>\r\n";
        // The opening is 16 bytes long, and the lines go in right after it. insert() changes the
        // array it is called on, hence the copy of the constant page.
        QCOMPARE(on, QByteArray(off).insert(opening.size(), lines));

        MainPageState fields;
        fields.mainTitle = QStringLiteral("サイト");
        const std::vector<PageRow> pages{
            {QStringLiteral("日記"), QStringLiteral("qph00000.htm"), 1}};
        QCOMPARE(indexPageBytes(fields, pages, head),
                 indexPageBytes(fields, pages).insert(opening.size(), lines));
    }

    // The code page is named before any Japanese byte, whatever the length of the title.
    void codePageWithinTheFirstKilobyte()
    {
        // Nine characters repeated 200 times make 3600 bytes in the code page, so a charset line
        // placed after the title would start far beyond the first 1024 bytes.
        const QString title = QStringLiteral("とても長いタイトル").repeated(200);
        const PageHead head{true, true, true};
        const QByteArray page = pageBytes(title, QStringLiteral("本文"), head);
        MainPageState fields;
        fields.mainTitle = title;
        const QByteArray index = indexPageBytes(fields, {}, head);
        for (const QByteArray& file : {page, index}) {
            const qsizetype at = file.indexOf(kCharset);
            QVERIFY(at >= 0);
            // Measured at the end of the line, since a declaration cut in two by the limit would
            // not count.
            QVERIFY(at + kCharset.size() <= 1024);
            // The cast matters where char is signed: a byte such as 0x93 would be negative there
            // and pass as below 0x80.
            for (qsizetype i = 0; i < at; ++i)
                QVERIFY(uchar(file[i]) < 0x80);
        }
    }

    // The rows go for what reading could lose or confuse: a missing or final line break, blank
    // lines at the start, text that looks like the head itself, and characters the code page
    // lacks.
    void textReadsBackExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("abc");
        QTest::newRow("line break at the end") << QStringLiteral("abc\n");
        QTest::newRow("blank lines first") << QStringLiteral("\n\n  あいう\n");
        QTest::newRow("markup like a head") << QStringLiteral("<head>\n<title>\n<meta name=x>\n");
        QTest::newRow("outside the code page") << QStringLiteral("😀 ｶﾀｶﾅ 髙");
    }
    void textReadsBackExactly()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        // All eight heads go into the same file one after another, so each write also has to
        // replace the one before.
        for (int bits = 0; bits < 8; ++bits) {
            QVERIFY(writePageFile(folder, QStringLiteral("qph00000.htm"), QStringLiteral("題"), 1,
                                  text, headOf(bits)));
            QCOMPARE(readPageText(folder, QStringLiteral("qph00000.htm")), text);
        }
    }

    // From any head to any other: the bytes a save with the new head writes.
    void headSwappedAndNothingElse()
    {
        // The text repeats the tags of a head, so a swap that searched beyond the real head would
        // damage it.
        const QString text = QStringLiteral("<title>\n本文の<head>\n").repeated(3);
        MainPageState fields;
        fields.mainTitle = QStringLiteral("サイト");
        const std::vector<PageRow> pages{{QStringLiteral("題"), QStringLiteral("qph00000.htm"), 2}};
        // 64 pairs, among them the eight where both heads are equal and the bytes must stay as
        // they were.
        for (int from = 0; from < 8; ++from) {
            for (int to = 0; to < 8; ++to) {
                const auto page =
                    withHeadLines(pageBytes(QStringLiteral("題"), text, headOf(from)), headOf(to));
                // Stops the test before an empty result is dereferenced in the next line.
                QVERIFY(page);
                QCOMPARE(*page, pageBytes(QStringLiteral("題"), text, headOf(to)));
                const auto index =
                    withHeadLines(indexPageBytes(fields, pages, headOf(from)), headOf(to));
                QVERIFY(index);
                QCOMPARE(*index, indexPageBytes(fields, pages, headOf(to)));
            }
        }
    }

    // A file laid out otherwise is not the program's to patch.
    void foreignHeadsAreNotPatched_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Built with all switches off, so the rows differ from a page that can be patched only by
        // their own change. Offset 16 is the point just after the head line, where the program's
        // own lines would stand.
        const QByteArray page = pageBytes(QStringLiteral("題"), QStringLiteral("本文"), {});
        QTest::newRow("a line of the user's")
            << QByteArray(page).insert(16, "<meta name=\"author\" content=\"me\">\r\n");
        QTest::newRow("a doctype first") << "<!DOCTYPE html>\r\n" + page;
        QTest::newRow("LF line ends") << QByteArray(page).replace("\r\n", "\n");
        QTest::newRow("no title line") << QByteArray("<html>\r\n<head>\r\n");
        QTest::newRow("empty") << QByteArray();
    }
    void foreignHeadsAreNotPatched()
    {
        QFETCH(QByteArray, file);
        // The result must be empty, which is how withHeadLines() declines a file.
        QVERIFY(!withHeadLines(file, PageHead{true, true, true}));
    }
};

QTEST_GUILESS_MAIN(TestPageHead)
#include "test_page_head.moc"
