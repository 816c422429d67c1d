// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_file.h"
#include "project_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

namespace {

// A project folder inside a scratch folder, so names that climb out have somewhere to land.
struct Folders {
    // Removed with its content when the struct goes out of scope, so links and victim files placed
    // beside the project go with it.
    QTemporaryDir root;
    // Ends in a slash, since the tests append file names to it directly.
    QString project;

    Folders()
    {
        QDir(root.path()).mkdir(QStringLiteral("project"));
        project = root.path() + QStringLiteral("/project/");
    }
    // A path beside the project folder, which is where a name such as ../victim.htm would lead.
    QString outside(const QString& name) const { return root.path() + QLatin1Char('/') + name; }
};

// The complete page around a text. The end marker comes in with the text because it has no fixed
// place: it follows the last character, on the same line or after a line break. The title is used
// twice, and the default body tag is the one for color 1.
QByteArray pageBytes(
    const QByteArray& title, const QByteArray& textAndEndMarker,
    const QByteArray& body =
        R"(<body text="#000000" bgcolor="#C0C0C0" link="#0000EE" vlink="#551A8B" alink="#FF0000">)")
{
    return "<html>\r\n<head>\r\n<title>\r\n" + title + "\r\n</title>\r\n</head>\r\n" + body +
           "\r\n<h1 align=center><font SIZE=+3>\r\n" + title +
           "\r\n</font></h1>\r\n<hr width=\"100%\"></h1>\r\n<font size=+1>\r\n<pre>\r\n"
           "<!q_pkphtm s>\r\n" +
           textAndEndMarker +
           "\r\n</pre>\r\n</font>\r\n</body>\r\n<hr width=\"100%\"></h1>\r\n"
           "<font size=+2><a href=\"index.htm\">\x96\xdf\x82\xe9</a></font>\r\n</html>\r\n";
}

} // namespace

class TestPageFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileNames_data();
    void fileNames();
    void bareNames_data();
    void bareNames();
    void layoutByteForByte_data();
    void layoutByteForByte();
    void schemeSelectsTheBodyTag();
    void roundTrip_data();
    void roundTrip();
    void referencesOfTheWriterComeBack_data();
    void referencesOfTheWriterComeBack();
    void readsCraftedFiles_data();
    void readsCraftedFiles();
    void missingFileReadsEmpty();
    void namesOutsideTheFolderAreRefused_data();
    void namesOutsideTheFolderAreRefused();
    void linkOutOfTheFolderIsNeverReadOrWrittenThrough();
    void deletesOnlyItsOwnFile();
    void endMarkerInTheText();
};

void TestPageFile::fileNames_data()
{
    // The number is padded to at least five digits, so 12 becomes 00012. Five is a minimum and not
    // a limit: 123456 is neither cut nor refused.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << QStringLiteral("qph00000.htm");
    QTest::newRow("12") << 12 << QStringLiteral("qph00012.htm");
    QTest::newRow("largest counter") << kMaxHtmlCounter << QStringLiteral("qph32767.htm");
    QTest::newRow("six digits written whole") << 123456 << QStringLiteral("qph123456.htm");
}

void TestPageFile::fileNames()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(pageFileName(number), name);
    // A name the program makes itself must pass the check that the bareNames rows try out.
    QVERIFY(isPageFileName(name));
}

// A page file name is a single name inside the folder, ends in .htm or .html in either case, and
// is not the index. The rows take these conditions one by one.
void TestPageFile::bareNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");
    QTest::newRow("page file") << QStringLiteral("qph00001.htm") << true;
    QTest::newRow("japanese name") << QStringLiteral("日記.htm") << true;
    // Leading dots alone are harmless; only the names that are exactly one or two dots stand for
    // folders.
    QTest::newRow("leading dots in a name") << QStringLiteral("..qph.htm") << true;
    QTest::newRow("climbs out") << QStringLiteral("../victim.htm") << false;
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
    QTest::newRow("sub folder") << QStringLiteral("a/b.htm") << false;
    // Refused although a backslash is an ordinary character in a Linux file name.
    QTest::newRow("backslash") << QStringLiteral("..\\victim.htm") << false;
    QTest::newRow("parent") << QStringLiteral("..") << false;
    QTest::newRow("self") << QStringLiteral(".") << false;
    QTest::newRow("empty") << QString() << false;
    // A C string would end at the null and name the file "a", so the name checked and the name
    // opened would differ.
    QTest::newRow("embedded null")
        << (QStringLiteral("a") + QChar(0) + QStringLiteral("b.htm")) << false;
    QTest::newRow("html extension") << QStringLiteral("page.HTML") << true;
    // This and the next two rows are bare names too and fail by their extension alone, which keeps
    // page writes and deletes away from the project's own files.
    QTest::newRow("the project file") << QStringLiteral("site.qph") << false;
    QTest::newRow("the template") << QStringLiteral("q_pkphtm.qpa") << false;
    QTest::newRow("a journal") << QStringLiteral("site.qph-journal") << false;
    // The index has a page's extension but belongs to the index writer. A page under this name, in
    // small letters or capitals, would take its place.
    QTest::newRow("the index") << QStringLiteral("index.htm") << false;
    QTest::newRow("the index in capitals") << QStringLiteral("INDEX.HTM") << false;
}

void TestPageFile::bareNames()
{
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(isPageFileName(name), bare);
}

void TestPageFile::layoutByteForByte_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("textBytes");
    // The end marker is put straight behind the text without a break of its own. This is what lets
    // "abc" and "abc\n" be told apart when the file is read back.
    QTest::newRow("marker shares the last line")
        << QStringLiteral("abc") << QByteArray("abc<!q_pkphtm e>");
    QTest::newRow("marker on a line of its own")
        << QStringLiteral("abc\n") << QByteArray("abc\r\n<!q_pkphtm e>");
    // Each LF becomes CR LF, leading blank lines and indents stay, and markup is not escaped.
    QTest::newRow("lines written with CR LF")
        << QStringLiteral("\n  one\n\ntwo <b>&</b>")
        << QByteArray("\r\n  one\r\n\r\ntwo <b>&</b><!q_pkphtm e>");
    // The CR already there counts as part of the break; adding another would give CR CR LF.
    QTest::newRow("CR LF in the text is not doubled")
        << QStringLiteral("a\r\nb") << QByteArray("a\r\nb<!q_pkphtm e>");
    QTest::newRow("japanese") << QStringLiteral("日本\nｱｲｳ")
                              << QByteArray("\x93\xfa\x96\x7b\r\n\xb1\xb2\xb3<!q_pkphtm e>");
    // With no text the end marker stands alone on the line after the start marker.
    QTest::newRow("empty") << QString() << QByteArray("<!q_pkphtm e>");
}

void TestPageFile::layoutByteForByte()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, textBytes);
    Folders folders;
    QVERIFY(writePageFile(folders.project, QStringLiteral("qph00000.htm"), QStringLiteral("Top"), 1,
                          text)
                .ok());
    // Compares the file itself, so the encoding and the line ends are checked as they reach the
    // disk.
    QCOMPARE(fixture::readBytes(folders.project + QStringLiteral("qph00000.htm")),
             pageBytes("Top", textBytes));
}

void TestPageFile::schemeSelectsTheBodyTag()
{
    const QByteArray seven =
        R"(<body text="#000080" bgcolor="#FFC040" link="#0000FF" vlink="#008000" alink="#00FFFF">)";
    // Takes the text of the page before it is written and encodes it here, so no folder is needed.
    // The result must have the same layout as the files.
    QCOMPARE(encodeCp932(pageFileText(QStringLiteral("日本"), 7, QStringLiteral("x"))),
             pageBytes("\x93\xfa\x96\x7b", "x<!q_pkphtm e>", seven));
}

void TestPageFile::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");
    // For the rows whose text must come back unchanged; only a text that the code page alters
    // needs a second column of its own.
    const auto same = [](const char* name, const QString& text) {
        QTest::newRow(name) << text << text;
    };
    same("plain", QStringLiteral("abc"));
    // The reader must not take the last line break for part of the marker's line.
    same("trailing line break", QStringLiteral("abc\n"));
    same("leading blank lines and spaces", QStringLiteral("\n\n  abc\n  def"));
    same("only a line break", QStringLiteral("\n"));
    // The backslash and the tilde have to stay themselves and not turn into a yen sign and an
    // overline, which some Shift_JIS tables put at 5C and 7E.
    same("half-width katakana and backslash", QStringLiteral("ｱｲｳﾟ C:\\dir ~ 纊①"));
    same("markup", QStringLiteral("<a href=\"x.htm\">link</a>\n<hr>\n"));
    // Only the first start marker opens the text. A second one inside is content and must not
    // restart it.
    same("start marker inside the text", QStringLiteral("a\n<!q_pkphtm s>\nb"));
    // Outside the code page the file holds references; they come back as the characters.
    same("outside the code page", QString::fromUtf16(u"\u2665\U00020BB7\U0001F600\u00A0\u2028"));
    // None of these is a form the writer produces: the first names a character the code page
    // holds, and the others are named or hexadecimal. They are the user's own markup and stay as
    // typed.
    same("references typed as markup", QStringLiteral("&#12354; &amp; &#x1F600; &nbsp;"));
    // The JIS forms are stored as the code page's own characters.
    QTest::newRow("wave dash comes back full-width")
        << QString::fromUtf16(u"1\u301C2\u22123") << QString::fromUtf16(u"1\uFF5E2\uFF0D3");
}

void TestPageFile::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    Folders folders;
    const QString name = QStringLiteral("qph00007.htm");
    QVERIFY(writePageFile(folders.project, name, QStringLiteral("題"), 2, text).ok());
    QCOMPARE(readPageText(folders.project, name), readBack);
}

void TestPageFile::referencesOfTheWriterComeBack_data()
{
    QTest::addColumn<QByteArray>("bytes"); // the page text as the file holds it
    QTest::addColumn<QString>("text");
    // For references that must be left alone. Only what the writer itself would have written is
    // turned back: decimal, without leading zeros, closed by a semicolon, a real code point, and
    // not in the code page. Were &#12354; read as its kana, the next save would store two bytes in
    // its place and the file would change.
    const auto stays = [](const char* reference) {
        QTest::newRow(reference) << QByteArray(reference) << QString::fromLatin1(reference);
    };
    QTest::newRow("supplementary kanji") << QByteArray("&#134071;") << QStringLiteral("𠮷");
    QTest::newRow("heart and emoji, one reference each")
        << QByteArray("a&#9829;b&#128512;&#128512;") << QStringLiteral("a♥b😀😀");
    QTest::newRow("yen sign") << QByteArray("&#165;") << QString(QChar(0x00A5));
    QTest::newRow("no-break space and line separator")
        << QByteArray("&#160;&#8232;") << QString::fromUtf16(u"\u00A0\u2028");
    QTest::newRow("replacement character") << QByteArray("&#65533;") << QString(QChar(0xFFFD));
    QTest::newRow("last code point")
        << QByteArray("&#1114111;") << QString::fromUcs4(U"\U0010FFFF");
    // The first ampersand begins no reference and stays; the search has to start again at the
    // second.
    QTest::newRow("ampersand before a reference") << QByteArray("&&#9829;") << QStringLiteral("&♥");
    // The reference stands between two-byte characters and must be found without disturbing the
    // bytes on either side.
    QTest::newRow("among kanji") << QByteArray("\x93\xfa&#134071;\x96\x7b")
                                 << QStringLiteral("日𠮷本");
    stays("&#12354;");    // a character the code page holds
    stays("&#92;");       // backslash
    stays("&#12316;");    // the wave dash is written as the code page's tilde
    stays("&#65374;");    // the full-width tilde itself
    stays("&#0;");        // U+0000 is a byte of the code page
    stays("&#x2665;");    // hexadecimal
    stays("&#09829;");    // leading zero
    stays("&#9829");      // no semicolon
    stays("&#9829 ;");    // a blank before it
    stays("&#1114112;");  // beyond the last code point
    stays("&#55362;");    // a surrogate
    stays("&#99999999;"); // too many digits
    stays("&#;");         // no digits
    stays("&amp;#9829;"); // an escaped ampersand
    stays("&hearts;");    // a named reference
    stays("&#");          // cut at the end
}

void TestPageFile::referencesOfTheWriterComeBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    Folders folders;
    const QString name = QStringLiteral("qph00000.htm");
    // The title bytes, and the body tag of color 1, are those the save below will write. Otherwise
    // the comparison of whole files would fail for reasons that have nothing to do with the text.
    const QByteArray file = pageBytes("\x91\xe8", bytes + "<!q_pkphtm e>");
    QVERIFY(fixture::writeBytes(folders.project + name, file));
    const QString read = readPageText(folders.project, name);
    QCOMPARE(read, text);
    // Saving the text again writes the very same bytes.
    QVERIFY(writePageFile(folders.project, name, QStringLiteral("題"), 1, read).ok());
    QCOMPARE(fixture::readBytes(folders.project + name), file);
}

void TestPageFile::readsCraftedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Without a start marker there is no page text, and the result is empty rather than the whole
    // file.
    QTest::newRow("no markers") << QByteArray("<html>\r\nabc\r\n</html>\r\n") << QString();
    QTest::newRow("empty file") << QByteArray() << QString();
    // When the end marker is missing the text runs to the end of the file, closing tags included,
    // so nothing the user wrote is dropped.
    QTest::newRow("only the start marker")
        << QByteArray("<pre>\r\n<!q_pkphtm s>\r\nabc\r\ndef\r\n</pre>\r\n")
        << QStringLiteral("abc\ndef\n</pre>\n");
    QTest::newRow("start marker is the last line") << QByteArray("<!q_pkphtm s>") << QString();
    // The start marker counts only as a whole line. Here it follows an x, so the text behind it is
    // not read.
    QTest::newRow("start marker not alone on its line")
        << QByteArray("x<!q_pkphtm s>\r\nabc<!q_pkphtm e>\r\n") << QString();
    QTest::newRow("start marker in another case")
        << QByteArray("<!Q_PKPHTM S>\r\nabc<!q_pkphtm e>\r\n") << QString();
    // The search stops at the first end marker, so b and the second marker are lost to the reader.
    QTest::newRow("first end marker ends the text")
        << QByteArray("<!q_pkphtm s>\r\na<!q_pkphtm e>b<!q_pkphtm e>\r\n") << QStringLiteral("a");
    // Files with bare LF are read like those with CR LF; the lines come back joined by LF in both
    // cases.
    QTest::newRow("LF line ends") << QByteArray("<html>\n<!q_pkphtm s>\nab\ncd<!q_pkphtm e>\n")
                                  << QStringLiteral("ab\ncd");
    // 85 40 is a pair without a character and gives one replacement character, FF gives the
    // second, and 81 at the end the third. That last lead byte must not swallow the first byte of
    // the end marker.
    QTest::newRow("invalid Shift_JIS bytes")
        << QByteArray("<!q_pkphtm s>\r\na\x85\x40\xff\x81<!q_pkphtm e>\r\n")
        << QString::fromUtf16(u"a\uFFFD\uFFFD\uFFFD");
    // The lead byte becomes one replacement character and the CR LF after it still counts as a
    // line break.
    QTest::newRow("a lone lead byte before the end marker")
        << QByteArray("<!q_pkphtm s>\r\nab\x81\r\n<!q_pkphtm e>\r\n")
        << QString::fromUtf16(u"ab\uFFFD\n");
}

void TestPageFile::readsCraftedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    Folders folders;
    QVERIFY(fixture::writeBytes(folders.project + QStringLiteral("qph00000.htm"), bytes));
    QCOMPARE(readPageText(folders.project, QStringLiteral("qph00000.htm")), text);
}

void TestPageFile::missingFileReadsEmpty()
{
    Folders folders;
    // A missing file is not told apart from an empty page: readPageText() returns a plain text
    // with no room for an error.
    QCOMPARE(readPageText(folders.project, QStringLiteral("qph00003.htm")), QString());
    // Saving it again writes the file under its old name.
    QVERIFY(writePageFile(folders.project, QStringLiteral("qph00003.htm"), QStringLiteral("t"), 1,
                          QStringLiteral("new"))
                .ok());
    QCOMPARE(readPageText(folders.project, QStringLiteral("qph00003.htm")), QStringLiteral("new"));
}

void TestPageFile::namesOutsideTheFolderAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("climbs out") << QStringLiteral("../victim.htm");
    QTest::newRow("sub folder") << QStringLiteral("sub/victim.htm");
    QTest::newRow("empty") << QString();
    QTest::newRow("parent") << QStringLiteral("..");
}

void TestPageFile::namesOutsideTheFolderAreRefused()
{
    QFETCH(QString, name);
    Folders folders;
    // The sub folder and a file in it really exist, so the refusal must come from the name and not
    // from a failed open.
    QDir(folders.project).mkdir(QStringLiteral("sub"));
    // A proper page with both markers. If a name were followed out of the folder, the read would
    // return "secret" and not the empty text expected.
    const QByteArray victim = "<!q_pkphtm s>\r\nsecret<!q_pkphtm e>\r\n";
    QVERIFY(fixture::writeBytes(folders.outside(QStringLiteral("victim.htm")), victim));
    QVERIFY(fixture::writeBytes(folders.project + QStringLiteral("sub/victim.htm"), victim));

    // Writing, reading and deleting are tried in turn with the same name. Reading has no error to
    // report and gives an empty text, while the other two fail.
    const Result<void> written =
        writePageFile(folders.project, name, QStringLiteral("t"), 1, QStringLiteral("overwritten"));
    QVERIFY(!written.ok());
    QCOMPARE(written.error(), QStringLiteral("ページファイル名が正しくありません"));
    QCOMPARE(readPageText(folders.project, name), QString());
    QVERIFY(!deletePageFile(folders.project, name));

    QCOMPARE(fixture::readBytes(folders.outside(QStringLiteral("victim.htm"))), victim);
    QCOMPARE(fixture::readBytes(folders.project + QStringLiteral("sub/victim.htm")), victim);
    // The empty name and ".." stand for folders, so this checks that the delete has not removed
    // the project folder.
    QVERIFY(QFileInfo(folders.project).isDir());
}

void TestPageFile::linkOutOfTheFolderIsNeverReadOrWrittenThrough()
{
    Folders folders;
    const QByteArray victim = "<!q_pkphtm s>\r\nsecret<!q_pkphtm e>\r\n";
    const QString outside = folders.outside(QStringLiteral("victim.htm"));
    QVERIFY(fixture::writeBytes(outside, victim));
    const QString name = QStringLiteral("qph00001.htm");
    // A valid page name that is a symbolic link to the file outside. The name check alone cannot
    // catch this.
    QVERIFY(QFile::link(outside, folders.project + name));

    // The link is not followed, so the text of its target does not appear.
    QCOMPARE(readPageText(folders.project, name), QString());
    QVERIFY(writePageFile(folders.project, name, QStringLiteral("t"), 1, QStringLiteral("own")));
    // The write has replaced the link with a regular file; writing through it would have changed
    // the target.
    QVERIFY(!QFileInfo(folders.project + name).isSymLink());
    QCOMPARE(readPageText(folders.project, name), QStringLiteral("own"));
    QVERIFY(QFile::link(outside, folders.project + QStringLiteral("qph00002.htm")));
    // Deleting takes away the link itself, and the target must still be there for the comparison
    // below.
    QVERIFY(deletePageFile(folders.project, QStringLiteral("qph00002.htm")));

    QCOMPARE(fixture::readBytes(outside), victim);
    QCOMPARE(QDir(folders.project).entryList(QDir::Files), QStringList{name});
}

void TestPageFile::deletesOnlyItsOwnFile()
{
    Folders folders;
    const QString name = QStringLiteral("qph00001.htm");
    QVERIFY(writePageFile(folders.project, name, QStringLiteral("t"), 1, QStringLiteral("x")).ok());
    // A second page beside the first, to show that deleting one leaves its neighbour in place.
    QVERIFY(fixture::writeBytes(folders.project + QStringLiteral("qph00002.htm"), "other"));
    QVERIFY(deletePageFile(folders.project, name));
    QVERIFY(!QFileInfo::exists(folders.project + name));
    // A second delete of the same name is an error with a message of its own, different from the
    // one for a refused name.
    const Result<void> again = deletePageFile(folders.project, name);
    QVERIFY(!again);
    QCOMPARE(again.error(), QStringLiteral("ファイルまたはフォルダが見つかりません"));
    QCOMPARE(QDir(folders.project).entryList(QDir::Files),
             QStringList{QStringLiteral("qph00002.htm")});
}

void TestPageFile::endMarkerInTheText()
{
    const QString text = QStringLiteral("before<!q_pkphtm e>after");
    QVERIFY(containsEndMarker(text));
    // The start marker is not an end marker, and the comparison minds case, as it does when a page
    // is read.
    QVERIFY(!containsEndMarker(QStringLiteral("<!q_pkphtm s> <!q_pkphtm E>")));
    // Written whole, read back only up to the marker.
    Folders folders;
    QVERIFY(
        writePageFile(folders.project, QStringLiteral("qph00000.htm"), QStringLiteral("t"), 1, text)
            .ok());
    QVERIFY(fixture::readBytes(folders.project + QStringLiteral("qph00000.htm"))
                .contains("before<!q_pkphtm e>after<!q_pkphtm e>\r\n"));
    // The first of the two markers wins, so ">after" and what follows never come back.
    // containsEndMarker() lets a caller notice such a text before it is written.
    QCOMPARE(readPageText(folders.project, QStringLiteral("qph00000.htm")),
             QStringLiteral("before"));
}

QTEST_GUILESS_MAIN(TestPageFile)
#include "test_page_file.moc"
