// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp932_writer.h"
#include "text_file.h"

#include <QTest>

using namespace pkp;

// The one-pass writer must give the encoder's bytes whatever the encoder maps.
class TestCp932Writer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Covers the 65536 code units one text at a time, lone surrogates among them.
    void everyBmpCodeUnitAloneMatchesTheEncoder();
    void allBmpCodeUnitsInOneTextMatchTheEncoder();
    void surrogates_data();
    void surrogates();
    void piecesAppendedInTurnMatchTheirWholeText();
    void emptyPiecesAddNothing();
};

namespace {

QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (char16_t c : list)
        text.append(QChar(c));
    return text;
}

} // namespace

void TestCp932Writer::everyBmpCodeUnitAloneMatchesTheEncoder()
{
    // The counter is a char32_t because a char16_t would wrap from 0xFFFF to 0 and the loop would
    // never end.
    for (char32_t c = 0; c < 0x10000; ++c) {
        const QString text{QChar(char16_t(c))};
        // Comparing by hand lets the failure name the code unit, padded to four digits: 0xA5 is
        // reported as U+00a5. QFAIL leaves the method, so the first mismatch ends the run.
        if (encodeCp932Fast(text) != encodeCp932(text))
            QFAIL(qPrintable(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0'))));
    }
}

void TestCp932Writer::allBmpCodeUnitsInOneTextMatchTheEncoder()
{
    // Surrogates left out: here they would pair up with their neighbours.
    QString text;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c < 0xD800 || c > 0xDFFF)
            text.append(QChar(char16_t(c)));
    }
    // One text of 63488 units (65536 less the 2048 surrogates) puts characters of different
    // encoded lengths side by side in a single call, which the test of lone units cannot do.
    QCOMPARE(encodeCp932Fast(text), encodeCp932(text));
}

void TestCp932Writer::surrogates_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("pair") << units({0xD83D, 0xDE00});
    // D840 DC0B is the one character U+2000B, so the text is three characters in four code units.
    QTest::newRow("pair between kanji") << units({0x65E5, 0xD840, 0xDC0B, 0x672C});
    QTest::newRow("two pairs") << units({0xD83D, 0xDE00, 0xDBFF, 0xDFFF});
    QTest::newRow("lone high at the end") << units({0x0041, 0xD800});
    QTest::newRow("lone high before a kanji") << units({0xD800, 0x65E5});
    QTest::newRow("lone low") << units({0x0041, 0xDC00, 0x0042});
    QTest::newRow("low before high") << units({0xDC00, 0xD800});
    // Only the second high surrogate has a partner: D801 DC01 is U+10401, and D800 before it stays
    // alone.
    QTest::newRow("two highs then a low") << units({0xD800, 0xD801, 0xDC01});
    QTest::newRow("many pairs") << QString::fromUtf8("😀").repeated(200);
}

void TestCp932Writer::surrogates()
{
    QFETCH(QString, text);
    QCOMPARE(encodeCp932Fast(text), encodeCp932(text));
}

void TestCp932Writer::piecesAppendedInTurnMatchTheirWholeText()
{
    // Mixed pieces into a buffer that holds stale bytes and too little room, then again into
    // the same buffer: what it held before never shows through.
    const QStringList pieces = {
        QStringLiteral("<p><a href=\"qph00001.htm\">"),
        QString::fromUtf8("第1回　京都の紅葉と嵐山散策"),
        QString::fromUtf8("ｶﾀｶﾅ①Ⅻ㈱∵≒～－¢£¬"),
        units({0x00E9, 0x4E02, 0xFFFF, 0xD83D, 0xDE00, 0xDC00}),
        QString(),
        QStringLiteral("\r\n"),
    };
    QByteArray buffer(100, 'z');
    for (int pass = 0; pass < 2; ++pass) {
        Cp932Writer writer(buffer, 1);
        QString whole;
        // The first pass makes 300 rounds and the second 100, so the second result is a third as
        // long and the longer bytes of the first are still in the buffer when it starts.
        for (int round = 0; round < 300 - 200 * pass; ++round) {
            // No piece ends on a high surrogate. A pair split over two text() calls would not be
            // comparable with the joined text, where the halves meet again.
            for (const QString& piece : pieces) {
                writer.text(piece);
                whole += piece;
            }
            writer.ascii("</a></p>\r\n");
            whole += QStringLiteral("</a></p>\r\n");
        }
        const qsizetype written = writer.finish();
        // finish() returns the count and also cuts the buffer to it, so stale bytes behind the end
        // would fail here.
        QCOMPARE(written, buffer.size());
        QCOMPARE(buffer, encodeCp932(whole));
    }
}

void TestCp932Writer::emptyPiecesAddNothing()
{
    // Empty pieces, a null one first, as the first index write hands over: nothing is copied.
    QByteArray buffer;
    Cp932Writer writer(buffer);
    writer.bytes(QByteArray());
    writer.bytes(QByteArrayView());
    writer.ascii(std::string_view());
    writer.text(QStringView());
    // The only piece with content. The view over the literal stops at its terminating null, so one
    // byte is added, not two.
    writer.bytes("a");
    // Empty but not null, unlike the views above, and it comes after content that it must leave
    // alone.
    writer.bytes(QByteArray(""));
    QCOMPARE(writer.finish(), qsizetype(1));
    QCOMPARE(buffer, QByteArray("a"));
}

QTEST_GUILESS_MAIN(TestCp932Writer)
#include "test_cp932_writer.moc"
