// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_size_limit.h"
#include "project_fixture.h"
#include "text_file.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace pkp;

// Checks the CP932 text layer in two halves: the pure conversions between QString and bytes, then
// the functions that write and read whole files. Tables pin single codes, and sweeps cover the
// Basic Multilingual Plane and the extension rows. When encoding, a character without a code
// becomes a decimal HTML reference; when decoding, bytes without a character become U+FFFD. The
// file tests each use a scratch folder of their own, so they can run in any order, and check that
// a write either puts the whole new content in place or reports an error and leaves the old
// content alone.
class TestTextFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encodes_data();
    void encodes();
    void decodes_data();
    void decodes();
    void decodesEveryByteWithoutCrashing();
    void everyBmpCharacterComesBackOrIsAReference();
    void noCharacterIsWrittenWithAnIbmExtensionCode();
    void writesBytesWithoutByteOrderMark();
    void replacesAnExistingFileWhole();
    void failedOpenReportsTheSystemError_data();
    void failedOpenReportsTheSystemError();
    void failedWriteKeepsTheOldFile();
    void linkAtTheNameIsReplacedNotWrittenThrough_data();
    void linkAtTheNameIsReplacedNotWrittenThrough();
    void replacedFileKeepsItsAccess();
    void readsMissingFileAsNothing();
};

void TestTextFile::encodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii keeps backslash and tilde")
        << QStringLiteral("a\\b~<p>&amp;") << QByteArray("a\\b~<p>&amp;");
    QTest::newRow("line ends and tab") << QStringLiteral("a\tb\r\nc") << QByteArray("a\tb\r\nc");
    // Some Shift_JIS converter tables swap these three codes among themselves, so each has to come
    // out as the byte it went in as.
    QTest::newRow("control codes stay in place")
        << QString::fromUtf16(u"\x1a\x1c\x7f") << QByteArray("\x1a\x1c\x7f");
    // The last trail byte, 0x7B, is also the ASCII brace. Double-byte text can't be searched byte
    // by byte for ASCII characters.
    QTest::newRow("kanji") << QStringLiteral("日本") << QByteArray("\x93\xfa\x96\x7b");
    QTest::newRow("half-width katakana, one byte each")
        << QStringLiteral("ｱｲｳﾟ") << QByteArray("\xb1\xb2\xb3\xdf");
    QTest::newRow("NEC special characters")
        << QStringLiteral("①№") << QByteArray("\x87\x40\x87\x82");
    // Characters with an IBM-extension code as well take the NEC-selected one.
    QTest::newRow("NEC-selected, not the IBM code with a backslash")
        << QStringLiteral("纊") << QByteArray("\xed\x40");
    QTest::newRow("taka of Takahashi") << QStringLiteral("髙橋") << QByteArray("\xee\xe0\x8b\xb4");
    QTest::newRow("saki") << QString(QChar(0xFA11)) << QByteArray("\xed\x95");
    // Ten characters in a row take ten codes in a row, 0xEEEF to 0xEEF8, so an offset error in the
    // mapping would shift the whole run.
    QTest::newRow("small roman numerals i to x")
        << QString::fromUtf16(u"\u2170\u2171\u2172\u2173\u2174\u2175\u2176\u2177\u2178\u2179")
        << QByteArray("\xee\xef\xee\xf0\xee\xf1\xee\xf2\xee\xf3"
                      "\xee\xf4\xee\xf5\xee\xf6\xee\xf7\xee\xf8");
    // These continue from 0xEEFA. The code between them and the numerals, 0xEEF9, belongs to the
    // full-width not sign, which is written with its JIS code instead.
    QTest::newRow("full-width broken bar, apostrophe, quotation mark")
        << QString::fromUtf16(u"\uFFE4\uFF07\uFF02") << QByteArray("\xee\xfa\xee\xfb\xee\xfc");
    QTest::newRow("last kanji of the IBM rows") << QString(QChar(0x9ED1)) << QByteArray("\xee\xec");
    // These have a JIS or an NEC special code too, which stays.
    QTest::newRow("full-width not sign keeps its JIS code")
        << QString(QChar(0xFFE2)) << QByteArray("\x81\xca");
    QTest::newRow("because keeps its JIS code") << QString(QChar(0x2235)) << QByteArray("\x81\xe6");
    QTest::newRow("capital roman numeral keeps its NEC code")
        << QString(QChar(0x2160)) << QByteArray("\x87\x54");
    QTest::newRow("kabushiki kaisha keeps its NEC code")
        << QString(QChar(0x3231)) << QByteArray("\x87\x8a");
    // U+FF5E and U+301C share one code, so encoding is many-to-one here and the next row can't
    // survive a round trip.
    QTest::newRow("full-width tilde") << QString(QChar(0xFF5E)) << QByteArray("\x81\x60");
    QTest::newRow("wave dash") << QString(QChar(0x301C)) << QByteArray("\x81\x60");
    QTest::newRow("double vertical line") << QString(QChar(0x2016)) << QByteArray("\x81\x61");
    QTest::newRow("minus sign") << QString(QChar(0x2212)) << QByteArray("\x81\x7c");
    // The narrow forms are folded onto the full-width JIS codes; U+00AC ends up as 0x81CA, the
    // same bytes as U+FFE2 above.
    QTest::newRow("cent, pound, not")
        << QString::fromUtf16(u"\u00a2\u00a3\u00ac") << QByteArray("\x81\x91\x81\x92\x81\xca");
    // Byte 0x5C is the backslash in this code page. Writing the yen sign there would read back as
    // a different character, so it takes a reference: 0xA5 is 165.
    QTest::newRow("yen sign is not the backslash")
        << QString(QChar(0x00A5)) << QByteArray("&#165;");
    QTest::newRow("private use character ICU would send to No.")
        << QString(QChar(0xF86F)) << QByteArray("&#63599;");
    QTest::newRow("heart suit") << QStringLiteral("a♥b") << QByteArray("a&#9829;b");
    // U+20BB7 is stored in the QString as the two units D842 and DFB7. They have to be joined
    // before the number is written: 0x20BB7 is 134071, where two separate references would name
    // surrogates.
    QTest::newRow("supplementary kanji, one reference")
        << QStringLiteral("𠮷野家") << QByteArray("&#134071;\x96\xec\x89\xc6");
    QTest::newRow("emoji") << QStringLiteral("😀") << QByteArray("&#128512;");
    // ICU would drop these without a trace.
    QTest::newRow("emoji with joiner and variation selector")
        << QString::fromUtf16(u"\U0001F468\u200D\U0001F469 \u2764\uFE0F")
        << QByteArray("&#128104;&#8205;&#128105; &#10084;&#65039;");
    QTest::newRow("soft hyphen and zero width space")
        << QString::fromUtf16(u"a\u00adb\u200bc") << QByteArray("a&#173;b&#8203;c");
    // 0xD842 without its second half is no character, and HTML has no valid reference for it. It
    // is written as the reference for U+FFFD, 65533, and the b after it must not be swallowed.
    QTest::newRow("unpaired surrogate")
        << (QStringLiteral("a") + QChar(0xD842) + QStringLiteral("b")) << QByteArray("a&#65533;b");
    // Here the search for a second half runs into the end of the string, which must not be read
    // past.
    QTest::newRow("unpaired surrogate at the end")
        << (QStringLiteral("a") + QChar(0xD842)) << QByteArray("a&#65533;");
    // Qt compares a null and an empty QByteArray as equal, so the encoder may return either.
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestTextFile::encodes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeCp932(text), bytes);
}

void TestTextFile::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("a\\b~\r\n") << QStringLiteral("a\\b~\r\n");
    QTest::newRow("control codes stay in place")
        << QByteArray("\x1a\x1c\x7f") << QString::fromUtf16(u"\x1a\x1c\x7f");
    QTest::newRow("half-width katakana")
        << QByteArray("\xb1\xb2\xb3\xdf") << QStringLiteral("ｱｲｳﾟ");
    // Decoding accepts both codes of a character although encoding writes one of them: 0xFA5C and
    // 0xED40 both give the same kanji.
    QTest::newRow("NEC and IBM extensions")
        << QByteArray("\x87\x40\xfa\x5c\xed\x40") << QStringLiteral("①纊纊");
    QTest::newRow("both codes of taka") << QByteArray("\xfb\xfc\xee\xe0") << QStringLiteral("髙髙");
    // The wave dash is written with this code too, so it comes back as U+FF5E.
    QTest::newRow("0x8160 is the full-width tilde")
        << QByteArray("\x81\x60") << QString(QChar(0xFF5E));
    // Both bytes of an unassigned pair are consumed for a single U+FFFD, and decoding picks up
    // again at z.
    QTest::newRow("unassigned double byte")
        << QByteArray("a\x85\x40z") << QString::fromUtf16(u"a\uFFFDz");
    // A space can't be a trail byte, so the lead byte alone is replaced and the space is kept.
    // Otherwise a stray lead byte in a page could eat the start of a tag.
    QTest::newRow("lead byte before a space")
        << QByteArray("\x81 z") << QString::fromUtf16(u"\uFFFD z");
    QTest::newRow("lead byte at the end")
        << QByteArray("ab\x81") << QString::fromUtf16(u"ab\uFFFD");
    // None of these bytes begins a pair, so five bytes give five replacements, not one for the
    // run.
    QTest::newRow("bytes no code uses") << QByteArray("\x80\xa0\xfd\xfe\xff")
                                        << QString::fromUtf16(u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

void TestTextFile::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeCp932(bytes), text);
}

void TestTextFile::decodesEveryByteWithoutCrashing()
{
    // Every lead byte with every trail byte, and every byte alone at the end.
    QByteArray bytes;
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            bytes.append(char(lead));
            bytes.append(char(trail));
        }
    }
    // The loops end with 0xFF twice, and 0xFF is no lead byte. The 0x81 therefore starts a
    // character of its own that has no trail byte.
    bytes.append('\x81');
    const QString text = decodeCp932(bytes);
    // A character uses up at most two bytes, so fewer characters than half the byte count would
    // mean that input was skipped.
    QVERIFY(text.size() >= bytes.size() / 2);
    QVERIFY(text.endsWith(QChar(0xFFFD)));
}

void TestTextFile::everyBmpCharacterComesBackOrIsAReference()
{
    // These six share a code with another character and decode to that one, so they are left out
    // of the round-trip check below but still counted and checked for length.
    const QString jisForms = QString::fromUtf16(u"\u301C\u2016\u2212\u00A2\u00A3\u00AC");
    // Guards against an empty success: an encoder that wrote a reference for everything would pass
    // each check inside the loop.
    int mapped = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        // A lone surrogate is written as the reference for U+FFFD, not for its own number, so the
        // comparison below would fail for it.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString text{QChar(char16_t(c))};
        const QByteArray bytes = encodeCp932(text);
        // The ampersand itself is written as one plain byte, so these two characters at the start
        // mean a reference and nothing else.
        if (bytes.startsWith("&#")) {
            QCOMPARE(bytes, "&#" + QByteArray::number(uint(c)) + ";");
            continue;
        }
        ++mapped;
        QVERIFY2(bytes.size() == 1 || bytes.size() == 2, qPrintable(QString::number(c, 16)));
        if (!jisForms.contains(text))
            QVERIFY2(decodeCp932(bytes) == text, qPrintable(QString::number(c, 16)));
    }
    // ASCII, 63 half-width katakana and the double-byte characters of the code page.
    QVERIFY(mapped > 7700);
}

void TestTextFile::noCharacterIsWrittenWithAnIbmExtensionCode()
{
    int necSelected = 0;
    for (int lead = 0xED; lead <= 0xFC; ++lead) {
        // Visits the NEC-selected rows 0xED and 0xEE and the IBM rows 0xFA to 0xFC, skipping the
        // lead bytes between them.
        if (lead > 0xEE && lead < 0xFA)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            const QByteArray code(pair, 2);
            // A pair that is no code can give U+FFFD alone, or U+FFFD with the second byte kept
            // after it. That is why both size and value are tested before going on.
            const QString c = decodeCp932(code);
            if (c.size() != 1 || c[0] == QChar(0xFFFD))
                continue; // no character has this code
            const QByteArray written = encodeCp932(c);
            const QString name = QString::fromLatin1(code.toHex());
            // The cast matters where char is signed: 0xFA would be negative there and pass the
            // comparison. For example, 0xFA5C is read, and 0xED40 has to be written.
            QVERIFY2(written.size() == 2 && quint8(written[0]) < 0xFA, qPrintable(name));
            QCOMPARE(decodeCp932(written), c);
            if (lead <= 0xEE && written == code)
                ++necSelected;
        }
    }
    // Every character of the NEC-selected rows but U+FFE2, which keeps its JIS code.
    QCOMPARE(necSelected, 373);
}

void TestTextFile::writesBytesWithoutByteOrderMark()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.htm"));
    const Result<void> result = writeCp932File(path, QStringLiteral("日本\r\n"));
    QVERIFY(result.ok());
    QVERIFY(result.error().isEmpty());
    // The raw bytes are compared, so a byte order mark or a changed line end would show, which
    // reading through the decoder could hide.
    QCOMPARE(fixture::readBytes(path), QByteArray("\x93\xfa\x96\x7b\r\n"));
    QCOMPARE(readCp932File(path).value(), QStringLiteral("日本\r\n"));
}

void TestTextFile::replacesAnExistingFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.htm"));
    // The old file is far longer than the new five bytes, so anything left of its tail would show.
    QVERIFY(fixture::writeBytes(path, QByteArray(1000, 'x')));
    QVERIFY(writeCp932File(path, QStringLiteral("short")).ok());
    QCOMPARE(fixture::readBytes(path), QByteArray("short"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.htm")});
}

void TestTextFile::failedOpenReportsTheSystemError_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing folder") << QStringLiteral("missing/a.htm")
                                    << QStringLiteral("ファイルまたはフォルダが見つかりません");
    QTest::newRow("parent is a file")
        << QStringLiteral("file/a.htm")
        << QStringLiteral("パスの途中にフォルダではないものがあります");
    QTest::newRow("target is a folder")
        << QStringLiteral("folder") << QStringLiteral("同じ名前のフォルダがあります");
    // 300 characters exceed the usual limit of 255 bytes for one name on Unix file systems.
    QTest::newRow("name too long")
        << QString(300, QLatin1Char('n')) << QStringLiteral("ファイル名が長すぎます");
}

void TestTextFile::failedOpenReportsTheSystemError()
{
    QFETCH(QString, relative);
    QFETCH(QString, error);
    QTemporaryDir dir;
    // Every row gets the same file and folder and picks its failing path among them.
    QVERIFY(fixture::writeBytes(dir.filePath(QStringLiteral("file")), "old"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    const Result<void> result = writeCp932File(dir.filePath(relative), QStringLiteral("text"));
    QVERIFY(!result.ok());
    QCOMPARE(result.error(), error);
    // The failed write must neither touch the file in the way nor create the missing parent
    // folder.
    QCOMPARE(fixture::readBytes(dir.filePath(QStringLiteral("file"))), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

void TestTextFile::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.htm"));
    const QByteArray old = "old content\r\n";
    QVERIFY(fixture::writeBytes(path, old));
    // Declared outside the block so that the limit object is gone before the result and the folder
    // are examined.
    Result<void> result;
    {
        FileSizeLimit limit(64);
        // Without this check, a limit that could not be set would look like a fault of the writer.
        QVERIFY(limit.active());
        // Each n is one byte in CP932, so 10000 of them go far past the 64 given to the limit.
        result = writeCp932File(path, QString(10000, QLatin1Char('n')));
    }
    QVERIFY(!result.ok());
    QCOMPARE(result.error(), QStringLiteral("ファイルが大きすぎます"));
    QCOMPARE(fixture::readBytes(path), old);
    // No half-written temporary is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("a.htm")});
}

void TestTextFile::linkAtTheNameIsReplacedNotWrittenThrough_data()
{
    QTest::addColumn<QString>("target"); // relative to the scratch folder; site/ is the folder
    QTest::newRow("to a file outside") << QStringLiteral("outside.txt");
    // Writing through a dangling link would create its target, which here lies outside the folder
    // being written.
    QTest::newRow("to a missing file outside") << QStringLiteral("nothing-yet.txt");
    QTest::newRow("to another file of the folder") << QStringLiteral("site/other.htm");
}

void TestTextFile::linkAtTheNameIsReplacedNotWrittenThrough()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("site")));
    QVERIFY(fixture::writeBytes(dir.filePath(QStringLiteral("outside.txt")), "user's own"));
    QVERIFY(fixture::writeBytes(dir.filePath(QStringLiteral("site/other.htm")), "other page"));
    const QString name = dir.filePath(QStringLiteral("site/index.htm"));
    QVERIFY(QFile::link(dir.filePath(target), name));
    // Taken with the link already in place: the write changes what stands at the name, but adds
    // and removes no entry.
    const QStringList before = fixture::folderEntries(dir.path());

    QVERIFY(writeCp932File(name, QStringLiteral("new")).ok());

    QVERIFY(!QFileInfo(name).isSymLink());
    QCOMPARE(fixture::readBytes(name), QByteArray("new"));
    QCOMPARE(fixture::readBytes(dir.filePath(QStringLiteral("outside.txt"))),
             QByteArray("user's own"));
    QCOMPARE(fixture::readBytes(dir.filePath(QStringLiteral("site/other.htm"))),
             QByteArray("other page"));
    QCOMPARE(fixture::folderEntries(dir.path()), before);
}

void TestTextFile::replacedFileKeepsItsAccess()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.htm"));
    QVERIFY(fixture::writeBytes(path, "old"));
    // 0640 is unlikely to be what a newly created file gets by default, so finding it afterwards
    // shows that the mode was carried over.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    QVERIFY(writeCp932File(path, QStringLiteral("new")).ok());
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    QCOMPARE(info.st_mode & 0777, mode_t(0640));
}

void TestTextFile::readsMissingFileAsNothing()
{
    QTemporaryDir dir;
    const Result<QString> missing = readCp932File(dir.filePath(QStringLiteral("none.htm")));
    QVERIFY(!missing);
    QCOMPARE(missing.error(), QStringLiteral("ファイルまたはフォルダが見つかりません"));
    // A folder exists but has no text to read, so it has to be an error as well, not an empty
    // string.
    QVERIFY(!readCp932File(dir.path()));
}

// No GUI application is created, so the test runs without a display. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTextFile)
#include "test_text_file.moc"
