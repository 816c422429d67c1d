// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_size_limit.h"
#include "index_page.h"
#include "project_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace pkp;

namespace {

// Checks the index page byte for byte against pages assembled here. Expected lines come from
// head() and tail(), are joined by crlfLines() and compared with what indexPageBytes() returns or
// with index.htm read back from a temporary folder. One test spells the whole page out instead, so
// a mistake in the helpers cannot hide a matching one in the page. The tests of IndexPageWriter
// turn this round: a fresh indexPageBytes() is the yardstick for the file a long-lived writer
// leaves. The last tests make a write fail and look at the error and at what remains in the
// folder.
QByteArray crlfLines(const QByteArrayList& lines)
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

// The body tag expected for color 1, which threePages() sets, and also for a state whose color is
// left at its default, as in the empty project.
const QByteArray kGreyBody =
    R"(<body text="#000000" bgcolor="#C0C0C0" link="#0000EE" vlink="#551A8B" alink="#FF0000">)";

// Eleven lines, with the title in two of them: in the title element and in the heading. The
// closing tag after the rule is part of the expected bytes, so tidying it here makes the
// comparisons fail.
QByteArrayList head(const QByteArray& title, const QByteArray& body = kGreyBody)
{
    return {"<html>",
            "<head>",
            "<title>",
            title,
            "</title>",
            "</head>",
            body,
            "<h1 align=center><font SIZE=+3>",
            title,
            "</font></h1>",
            R"(<hr width="100%" ></h1>)"};
}

// Six lines whatever the arguments are: with an empty address and name the link line is still
// there, as an anchor with nothing in it.
QByteArrayList tail(const QByteArray& backUrl, const QByteArray& backName)
{
    return {"</body>",        R"(<hr width="100%" ></h1>)",
            "<font size=+2>", "<p><a href=\"" + backUrl + "\">" + backName + "</a></p>",
            "</font>",        "</html>"};
}

// The file names run 2, 0, 1 against the order of the pages, so an index sorted by file name would
// not match. The page colours 3, 1 and 7 have no place in the expected index.
MainPageState threePages(int editLinkPosition)
{
    MainPageState state;
    state.mainTitle = QStringLiteral("Site");
    state.backName = QStringLiteral("Home");
    state.backUrl = QStringLiteral("http://example.jp/");
    state.color = 1;
    state.editLinkPosition = editLinkPosition;
    state.pages = {{QStringLiteral("One"), QStringLiteral("qph00002.htm"), 3},
                   {QStringLiteral("Two"), QStringLiteral("qph00000.htm"), 1},
                   {QStringLiteral("Three"), QStringLiteral("qph00001.htm"), 7}};
    return state;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row.
class TestIndexPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void centredLayoutByteForByte();
    void alignmentWrapper_data();
    void alignmentWrapper();
    void emptyProjectHasTwentyThreeLines();
    void titlesAreWrittenUnescaped();
    void japaneseAndUnencodableCharacters();
    void schemeSelectsTheBodyTag();
    void rewritingGivesIdenticalBytesAndTruncates();
    void changedLinesAloneNeverShow();
    void unwritableFolderReportsAnError_data();
    void unwritableFolderReportsAnError();
    void failedWriteKeepsTheOldIndex();
};

// The full page is written out without head(), tail() or crlfLines(), which makes this the test
// that vouches for those helpers.
void TestIndexPage::centredLayoutByteForByte()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QVERIFY(writeIndexPage(folder, threePages(1)).ok());
    // The literals join into one array. The body tag takes two of them but ends in a single line
    // break, so it is one line of the page.
    const QByteArray expected = "<html>\r\n"
                                "<head>\r\n"
                                "<title>\r\n"
                                "Site\r\n"
                                "</title>\r\n"
                                "</head>\r\n"
                                "<body text=\"#000000\" bgcolor=\"#C0C0C0\" link=\"#0000EE\" "
                                "vlink=\"#551A8B\" alink=\"#FF0000\">\r\n"
                                "<h1 align=center><font SIZE=+3>\r\n"
                                "Site\r\n"
                                "</font></h1>\r\n"
                                "<hr width=\"100%\" ></h1>\r\n"
                                "<center>\r\n"
                                "<font size=+2>\r\n"
                                "<b>\r\n"
                                "<p><a href=\"qph00002.htm\">One</a></p>\r\n"
                                "<p><a href=\"qph00000.htm\">Two</a></p>\r\n"
                                "<p><a href=\"qph00001.htm\">Three</a></p>\r\n"
                                "</b>\r\n"
                                "</font>\r\n"
                                "</center>\r\n"
                                "</body>\r\n"
                                "<hr width=\"100%\" ></h1>\r\n"
                                "<font size=+2>\r\n"
                                "<p><a href=\"http://example.jp/\">Home</a></p>\r\n"
                                "</font>\r\n"
                                "</html>\r\n";
    QCOMPARE(fixture::readBytes(folder + QStringLiteral("index.htm")), expected);
}

// Positions 1 and 3 wrap the links; 2, 0 and 4 must all give the bare list, so an unknown position
// counts as left. An empty array stands for a line that is absent, not for a blank line.
void TestIndexPage::alignmentWrapper_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("close");
    QTest::newRow("1 centre") << 1 << QByteArray("<center>") << QByteArray("</center>");
    QTest::newRow("2 left") << 2 << QByteArray() << QByteArray();
    QTest::newRow("3 right") << 3 << QByteArray("<div align=right>") << QByteArray("</div>");
    QTest::newRow("none marked") << 0 << QByteArray() << QByteArray();
    QTest::newRow("out of range") << 4 << QByteArray() << QByteArray();
}

void TestIndexPage::alignmentWrapper()
{
    QFETCH(int, position);
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);

    QByteArrayList lines = head("Site");
    // Appending an empty array would make crlfLines() add a bare line break, which the page does
    // not have.
    if (!open.isEmpty())
        lines << open;
    lines << "<font size=+2>"
          << "<b>"
          << R"(<p><a href="qph00002.htm">One</a></p>)"
          << R"(<p><a href="qph00000.htm">Two</a></p>)"
          << R"(<p><a href="qph00001.htm">Three</a></p>)"
          << "</b>"
          << "</font>";
    if (!close.isEmpty())
        lines << close;
    lines << tail("http://example.jp/", "Home");
    QCOMPARE(indexPageBytes(threePages(position)), crlfLines(lines));
}

// The count is 11 lines of head, 6 of the empty centred list and 6 of tail, 23 in all.
void TestIndexPage::emptyProjectHasTwentyThreeLines()
{
    MainPageState state; // what a new project commits first
    // Position 1 adds the two centring lines; without a wrapper the page would have 21 lines.
    state.editLinkPosition = 1;
    const QByteArray bytes = indexPageBytes(state);
    QByteArrayList lines = head("");
    lines << "<center>"
          << "<font size=+2>"
          << "<b>"
          << "</b>"
          << "</font>"
          << "</center>" << tail("", "");
    // Checks the expected list itself, so that a line added to a helper shows up here and not as a
    // difference in the page.
    QCOMPARE(lines.size(), 23);
    QCOMPARE(bytes, crlfLines(lines));
    QCOMPARE(bytes.count("\r\n"), 23);
}

// Text and addresses go into the page as they are: a bare ampersand stays bare, double spaces stay
// double, and a ready-made entity is not escaped a second time into "&amp;amp;".
void TestIndexPage::titlesAreWrittenUnescaped()
{
    MainPageState state;
    state.mainTitle = QStringLiteral("Tom & Jerry");
    state.backName = QStringLiteral("back & forth");
    state.backUrl = QStringLiteral("http://example.jp/?a=1&b=2");
    state.editLinkPosition = 2;
    state.pages = {{QStringLiteral("Q & A  two  spaces"), QStringLiteral("qph00000.htm"), 1},
                   {QStringLiteral("&amp; stays"), QStringLiteral("qph00001.htm"), 1}};
    QByteArrayList lines = head("Tom & Jerry");
    lines << "<font size=+2>"
          << "<b>"
          << R"(<p><a href="qph00000.htm">Q & A  two  spaces</a></p>)"
          << R"(<p><a href="qph00001.htm">&amp; stays</a></p>)"
          << "</b>"
          << "</font>" << tail("http://example.jp/?a=1&b=2", "back & forth");
    QCOMPARE(indexPageBytes(state), crlfLines(lines));
}

// Characters of the code page become its bytes, the others decimal references. The state goes
// through writeIndexPage(), so the bytes are those that reach the disk.
void TestIndexPage::japaneseAndUnencodableCharacters()
{
    MainPageState state;
    // A wave dash as Linux input methods type it, a heart and a kanji outside the code page.
    state.mainTitle = QString::fromUtf16(u"旅行記\u301C日本");
    state.backName = QStringLiteral("ｱｲｳ");
    state.backUrl = QStringLiteral("../index.htm");
    state.editLinkPosition = 3;
    state.pages = {{QStringLiteral("𠮷野家の♥😀"), QStringLiteral("qph00000.htm"), 1},
                   {QStringLiteral("①纊"), QStringLiteral("qph00001.htm"), 1}};

    // Six characters of two bytes each, the wave dash being 81 60. A hex escape takes in all hex
    // digits after it, so plain text beginning with a digit or a letter from a to f would have to
    // go into a literal of its own.
    const QByteArray title = "\x97\xb7\x8d\x73\x8b\x4c\x81\x60\x93\xfa\x96\x7b";
    QByteArrayList lines = head(title);
    // The first kanji is U+20BB7, a surrogate pair in the QString, and must come out as the one
    // reference 134071, not as two halves. The circled one and the rare kanji after it do have
    // codes, 87 40 and ED 40, so they are not turned into references. The half-width kana in the
    // back link take one byte each.
    lines << "<div align=right>"
          << "<font size=+2>"
          << "<b>"
          << "<p><a href=\"qph00000.htm\">&#134071;\x96\xec\x89\xc6\x82\xcc&#9829;&#128512;</a></p>"
          << "<p><a href=\"qph00001.htm\">\x87\x40\xed\x40</a></p>"
          << "</b>"
          << "</font>"
          << "</div>" << tail("../index.htm", "\xb1\xb2\xb3");

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QVERIFY(writeIndexPage(folder, state).ok());
    QCOMPARE(fixture::readBytes(folder + QStringLiteral("index.htm")), crlfLines(lines));
}

// A scheme with colours gives a tag with all five attributes, scheme 0 a tag with none.
void TestIndexPage::schemeSelectsTheBodyTag()
{
    MainPageState state;
    state.color = 6;
    const QByteArray six =
        R"(<body text="#000000" bgcolor="#8080C0" link="#FFFFFF" vlink="#800080" alink="#FFFF00">)";
    // The line breaks on both sides make the match cover a whole line, so a tag with something
    // before or after it does not pass.
    QVERIFY(indexPageBytes(state).contains("\r\n" + six + "\r\n"));
    state.color = 0;
    QVERIFY(indexPageBytes(state).contains("\r\n<body>\r\n"));
}

// One writer from commit to commit, as the open project keeps it: what it kept never shows.
void TestIndexPage::rewritingGivesIdenticalBytesAndTruncates()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString path = folder + QStringLiteral("index.htm");
    // Kept for the four writes that follow; a new writer for each would have no earlier page to
    // carry over.
    IndexPageWriter writer;
    MainPageState state = threePages(1);
    QVERIFY(writer.write(folder, state, state.pages).ok());
    const QByteArray first = fixture::readBytes(path);
    QCOMPARE(first, indexPageBytes(state));
    // The same state again: a second write must neither append to the file nor alter it.
    QVERIFY(writer.write(folder, state, state.pages).ok());
    QCOMPARE(fixture::readBytes(path), first);

    // The page gets shorter here. If the file were overwritten without being cut, the end of the
    // longer page would stay behind and the comparison would fail.
    state.pages.pop_back();
    QVERIFY(writer.write(folder, state, state.pages).ok());
    const QByteArray shorter = fixture::readBytes(path);
    QCOMPARE(shorter, indexPageBytes(state));
    QVERIFY(!shorter.contains("Three"));

    // Two lines change in one write: the pages Two and One trade places, and the one now first is
    // renamed.
    std::swap(state.pages[0], state.pages[1]);
    state.pages[0].title = QStringLiteral("Second");
    QVERIFY(writer.write(folder, state, state.pages).ok());
    QCOMPARE(fixture::readBytes(path), indexPageBytes(state));
    QVERIFY(writeIndexPage(folder, state).ok()); // a writer of its own gives the same bytes
    QCOMPARE(fixture::readBytes(path), indexPageBytes(state));
}

// The writer puts only the changed lines into the page it built last, as long as all around
// them is as it was: after every kind of change, the file is what a fresh build gives.
void TestIndexPage::changedLinesAloneNeverShow()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    MainPageState state = threePages(1);
    state.pages.clear();
    // Forty pages leave room on both sides of the indexes the steps use, the highest being 30.
    for (int i = 0; i < 40; ++i)
        state.pages.push_back(
            {QStringLiteral("旅 %1").arg(i), QStringLiteral("qph%1.htm").arg(i), 1});
    // The changes pile up on one state, so the order matters: a step may use an index only if the
    // earlier ones left it there. The count goes from 40 to 39 and 38 as the ends come off, to 39
    // with the inserted page, then to 0 and 1. Longer and shorter titles shift all that follows,
    // and an edit after such a shift shows whether remembered positions were kept up to date.
    const std::vector<std::pair<const char*, std::function<void(MainPageState&)>>> steps = {
        {"first", [](MainPageState&) {}},
        {"a title longer", [](MainPageState& s) { s.pages[10].title += QStringLiteral("（改）"); }},
        {"the same title shorter",
         [](MainPageState& s) { s.pages[10].title = QStringLiteral("十"); }},
        {"nothing", [](MainPageState&) {}},
        {"the main title", [](MainPageState& s) { s.mainTitle = QStringLiteral("旅行記"); }},
        {"a title after the fields",
         [](MainPageState& s) { s.pages[0].title = QStringLiteral("最初"); }},
        {"the alignment", [](MainPageState& s) { s.editLinkPosition = 3; }},
        {"the scheme", [](MainPageState& s) { s.color = 6; }},
        {"the back link", [](MainPageState& s) { s.backName = QStringLiteral("戻る先"); }},
        {"the first page out", [](MainPageState& s) { s.pages.erase(s.pages.begin()); }},
        {"the last page out", [](MainPageState& s) { s.pages.pop_back(); }},
        {"a page in the middle",
         [](MainPageState& s) {
             // 38 pages are left at this point, so position 20 is well inside the list.
             s.pages.insert(s.pages.begin() + 20,
                            {QStringLiteral("新"), QStringLiteral("n.htm"), 2});
         }},
        {"two pages swapped", [](MainPageState& s) { std::swap(s.pages[5], s.pages[6]); }},
        {"an unencodable title",
         [](MainPageState& s) { s.pages[30].title = QStringLiteral("😀 と ♪"); }},
        {"a colour alone", [](MainPageState& s) { s.pages[3].color = 5; }},
        {"every page out", [](MainPageState& s) { s.pages.clear(); }},
        {"pages again",
         [](MainPageState& s) {
             s.pages = {{QStringLiteral("一"), QStringLiteral("a.htm"), 1}};
         }},
    };
    // Declared outside the loop so that each step meets the page the step before it built.
    IndexPageWriter writer;
    for (const auto& [name, change] : steps) {
        change(state);
        QVERIFY2(writer.write(folder, state, state.pages).ok(), name);
        // QVERIFY2 in place of QCOMPARE, because the message then names the step that failed.
        QVERIFY2(fixture::readBytes(folder + QStringLiteral("index.htm")) ==
                     indexPageBytes(state, state.pages),
                 name);
    }
}

// One folder does not exist, the other path leads through a plain file. Both end in a slash, as
// the folders passed in the other tests do.
void TestIndexPage::unwritableFolderReportsAnError_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing folder") << QStringLiteral("missing/");
    QTest::newRow("folder is a file") << QStringLiteral("file/");
}

void TestIndexPage::unwritableFolderReportsAnError()
{
    QFETCH(QString, relative);
    QTemporaryDir dir;
    // Created for both rows, so that the check at the end can show that the plain file kept its
    // content.
    QVERIFY(fixture::writeBytes(dir.filePath(QStringLiteral("file")), "plain"));
    const Result<void> result = writeIndexPage(dir.filePath(relative), threePages(1));
    QVERIFY(!result.ok());
    QVERIFY(!result.error().isEmpty());
    QCOMPARE(fixture::readBytes(dir.filePath(QStringLiteral("file"))), QByteArray("plain"));
    // A failed write must not create the folder it was looking for.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

void TestIndexPage::failedWriteKeepsTheOldIndex()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString path = folder + QStringLiteral("index.htm");
    MainPageState state = threePages(1);
    QVERIFY(writeIndexPage(folder, state).ok());
    const QByteArray old = fixture::readBytes(path);

    // A commit whose file would not fit: the disk fills up half way.
    for (int i = 0; i < 200; ++i)
        state.pages.push_back({QStringLiteral("More"), QStringLiteral("qph09999.htm"), 1});
    // Lives outside the block, so the result can be examined after the limit object is gone.
    Result<void> result;
    {
        // Room for the old page and 100 bytes more, far below the roughly 8000 that the new one
        // adds, so the write runs out of space part of the way through.
        FileSizeLimit limit(rlim_t(old.size()) + 100);
        // If no limit were in force, the write could succeed and the test would say nothing about
        // a full disk.
        QVERIFY(limit.active());
        result = writeIndexPage(folder, state);
    }
    QVERIFY(!result.ok());
    QVERIFY(!result.error().isEmpty());
    QCOMPARE(fixture::readBytes(path), old);
    // Hidden files are listed too, so a temporary file left behind by the failed write would be
    // seen.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("index.htm")});
}

// The guiless main sets up a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestIndexPage)
#include "test_index_page.moc"
