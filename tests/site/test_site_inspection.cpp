// SPDX-License-Identifier: GPL-3.0-or-later
#include "index_page.h"
#include "page_file.h"
#include "project_fixture.h"
#include "site_inspection.h"
#include "text_file.h"
#include "utf8_text.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

namespace {

// A page with a fault of every kind, one clean page beside it, and one listed page whose file
// is gone. Each line of the faulty page's text holds one planted place.
const char* const kFaultyLines[] = {
    "<a href=\"gone.htm\">消えたページ</a>",            // 1 missing link
    "<a href=\"QPH00002.htm\">大文字</a>",              // 2 link case
    "<img src=missing.png alt=\"x\">",                  // 3 missing picture
    "<img src=\"../outside.png\" alt=\"x\">",           // 4 outside
    "<img src=\"~/Pictures/tomato.jpg\" alt=\"x\">",    // 5 this computer
    "<img src=\"/home/someone/a.jpg\" alt=\"x\">",      // 6 this computer
    "<img src=\"C:\\pics\\a.jpg\" alt=\"x\">",          // 7 this computer
    "<img src=\"file:///tmp/a.jpg\" alt=\"x\">",        // 8 this computer
    "<center><img src=my photo.jpg></center>",          // 9 unquoted, cut at the space
    "<img src=a'b.png alt=x>",                          // 10 unquoted, a quote inside
    "<img src=\"scan.tif\" alt=\"x\">",                 // 11 a type browsers do not show
    "<a href=\"qph00002.htm#nowhere\">先</a>",          // 12 no such name there
    "<a href=\"#here\">ここ</a> <a name=\"here\"></a>", // 13 clean: defined on this page
    "<img src=\"img/Photo.JPG\" alt=\"x\">",            // 14 picture case
    "<img src=\"img/photo.jpg\">",                      // 15 advice: no alt
    "<a href=\"https://example.invalid/a\">外</a> <a href=\"mailto:a@example.invalid\">m</a>",
    "<img",                                         // 17
    "  src=\"犬.gif\" alt=x>",                      // 18 missing, on the attribute's line
    "<a href=\"#nothere\">x</a>",                   // 19 no such name on this page
    "<a href=\"../elsewhere.htm\">外</a>",          // 20 link outside
    "<a href=\"file:///home/someone/a.htm\">f</a>", // 21 link to this computer
    "<img src=\"IMG/photo.jpg\" alt=\"x\">",        // 22 a folder's case
    "<a href=\"img/nothere/x.htm\">x</a>",          // 23 missing below a folder
    "<img src=\"linked.png\" alt=\"x\">",           // 24 a link out of the folder
};

const char* const kCleanLines[] = {
    "<a href=\"index.htm\">戻る</a> <a href=\"qph00001.htm#here\">あちら</a>",
    "<img src=\"img/photo.jpg\" alt=\"写真\"> <img src=\"猫.gif\" alt=\"猫\">",
    "<img src=\"my photo.jpg\" alt=\"x\"> <img src=my%20photo.jpg alt=x>",
    "<img src='a&#39;b.png' alt=x> <a href=\"img/\">フォルダ</a> <a href=\"./index.htm\">i</a>",
    "<!-- <img src=\"nothere.gif\"> --> <a href=\"/root/page.htm\">r</a>",
    "<script>document.write('<img src=\"x.gif\">')</script>",
    "<img src=img/photo.jpg width=10 ismap alt=x> <a href=\"tel:0000\">t</a>",
    "<a id=\"tail\" href=\"https://example.invalid/a\">外</a> <a href=\"\">self</a>",
    "<a href=\"index.htm?x=1\">q</a> <a href=\"#tail\">t</a> <img src=\"data:image/png;base64,AA\" "
    "alt=x>",
};

// Array entry i becomes line i + 1 of the page text, which is why the expected line numbers below
// match the numbers beside kFaultyLines. An entry with a line break of its own would shift all
// that follow.
QString joined(const char* const* lines, std::size_t count)
{
    QStringList text;
    for (std::size_t i = 0; i < count; ++i)
        text << u8(lines[i]);
    return text.join(u'\n');
}

// A site on disk with three pages in its list and files for just the first two. The folder lies
// one level below the temporary directory, which leaves room for files that exist but are outside
// the site.
struct Site {
    QTemporaryDir dir;
    QString folder;
    QStringList pages{QStringLiteral("qph00001.htm"), QStringLiteral("qph00002.htm"),
                      QStringLiteral("qph00003.htm")};

    // Gives false as soon as one step fails, so a test stops at its QVERIFY and does not inspect a
    // half-built site.
    bool make()
    {
        folder = dir.path() + QStringLiteral("/site/");
        // Creates the site folder as well as img, since mkpath makes the missing parents.
        if (!QDir().mkpath(folder + QStringLiteral("img")))
            return false;
        MainPageState state;
        state.mainTitle = u8("テスト");
        // The index links to all three pages. The third has no file, which gives both a missing
        // link in index.htm and an unreadable page.
        state.pages = {
            {u8("点検"), pages[0], 1}, {u8("きれい"), pages[1], 1}, {u8("消えた"), pages[2], 1}};
        // The pictures that do exist. "my photo.jpg" and "a'b.png" are among them, so the unquoted
        // tags that name them are reported for the missing quotes and not for a missing file.
        for (const char* name :
             {"img/photo.jpg", "my photo.jpg", "a'b.png", "scan.tif", "猫.gif"}) {
            if (!fixture::writeBytes(folder + u8(name), "picture"))
                return false;
        }
        // outside.png really exists, so "../outside.png" and linked.png are faults because of
        // where they lead, not because nothing is there.
        return fixture::writeBytes(dir.path() + QStringLiteral("/outside.png"), "x") &&
               QFile::link(dir.path() + QStringLiteral("/outside.png"),
                           folder + QStringLiteral("linked.png")) &&
               fixture::writeBytes(folder + QStringLiteral("index.htm"), indexPageBytes(state)) &&
               writePageFile(folder, pages[0], u8("点検"), 1,
                             joined(kFaultyLines, std::size(kFaultyLines)))
                   .ok() &&
               writePageFile(folder, pages[1], u8("きれい"), 1,
                             joined(kCleanLines, std::size(kCleanLines)))
                   .ok();
    }

    int indexLineOf(const QByteArray& text) const
    {
        const QByteArray bytes = fixture::readBytes(folder + QStringLiteral("index.htm"));
        const qsizetype at = bytes.indexOf(text);
        return at < 0 ? -1 : int(bytes.left(at).count('\n')) + 1;
    }
};

// Flattens a finding into one string, so whole lists can be compared and printed. "(file)" after
// the line number marks a line counted in the file rather than in the page's text. Target and
// detail are filled in by one arg call, so a percent sign in a target such as my%20photo.jpg is
// not taken for a place marker.
QString shown(const SiteFinding& f)
{
    return QStringLiteral("%1:%2%3 %4 %5 %6")
        .arg(f.file)
        .arg(f.line)
        .arg(f.inText ? QString() : QStringLiteral("(file)"))
        .arg(int(f.kind))
        .arg(f.target, f.detail);
}

// Builds a real SiteFinding and passes it through shown(), so expected and actual strings cannot
// drift apart in format. The target is read as UTF-8 because some file names are Japanese.
QString expect(const char* file, int line, FindingKind kind, const char* target,
               const QString& detail = {}, bool inText = true)
{
    return shown({QString::fromLatin1(file), line, inText, kind, u8(target), detail});
}

} // namespace

// The slots with files build them in a temporary directory of their own; the message test needs
// none and calls describeFinding directly.
class TestSiteInspection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsEveryPlantedFaultAndNothingElse();
    void outsideAddressesAreGatheredOnce();
    void messagesNameThePlace_data();
    void messagesNameThePlace();
    void readsNoLinkOutOfTheFolder();
    void largeSiteKeepsPageOrder();
};

// Compares the complete list, so an extra finding fails the test just as a missing one does. That
// is how the second page's clean lines are checked: none of them appears in the expected list.
void TestSiteInspection::findsEveryPlantedFaultAndNothingElse()
{
    Site site;
    QVERIFY(site.make());
    const SiteInspection found = inspectSite(site.folder, site.pages);
    QStringList listed;
    for (const SiteFinding& f : found.findings)
        listed << shown(f);
    using K = FindingKind;
    // The line is looked up in the written index, so a change to the index layout does not break
    // the expectation.
    const int indexLine = site.indexLineOf("qph00003.htm");
    QVERIFY(indexLine > 0);
    const QStringList expected = {
        expect("index.htm", indexLine, K::MissingLink, "qph00003.htm", {}, false),
        expect("qph00001.htm", 1, K::MissingLink, "gone.htm"),
        expect("qph00001.htm", 2, K::LinkCase, "QPH00002.htm", QStringLiteral("qph00002.htm")),
        expect("qph00001.htm", 3, K::MissingPicture, "missing.png"),
        expect("qph00001.htm", 4, K::PictureOutside, "../outside.png"),
        expect("qph00001.htm", 5, K::PictureComputerPath, "~/Pictures/tomato.jpg"),
        expect("qph00001.htm", 6, K::PictureComputerPath, "/home/someone/a.jpg"),
        expect("qph00001.htm", 7, K::PictureComputerPath, "C:\\pics\\a.jpg"),
        expect("qph00001.htm", 8, K::PictureComputerPath, "file:///tmp/a.jpg"),
        expect("qph00001.htm", 9, K::NoAlt, "my"),
        expect("qph00001.htm", 9, K::PictureUnquoted, "my photo.jpg", QStringLiteral("my")),
        expect("qph00001.htm", 10, K::PictureUnquoted, "a'b.png"),
        expect("qph00001.htm", 11, K::PictureType, "scan.tif"),
        expect("qph00001.htm", 12, K::MissingAnchor, "qph00002.htm#nowhere",
               QStringLiteral("nowhere")),
        expect("qph00001.htm", 14, K::PictureCase, "img/Photo.JPG",
               QStringLiteral("img/photo.jpg")),
        expect("qph00001.htm", 15, K::NoAlt, "img/photo.jpg"),
        expect("qph00001.htm", 18, K::MissingPicture, "犬.gif"),
        expect("qph00001.htm", 19, K::MissingAnchor, "#nothere", QStringLiteral("nothere")),
        expect("qph00001.htm", 20, K::LinkOutside, "../elsewhere.htm"),
        expect("qph00001.htm", 21, K::LinkComputerPath, "file:///home/someone/a.htm"),
        expect("qph00001.htm", 22, K::PictureCase, "IMG/photo.jpg",
               QStringLiteral("img/photo.jpg")),
        expect("qph00001.htm", 23, K::MissingLink, "img/nothere/x.htm"),
        expect("qph00001.htm", 24, K::PictureOutside, "linked.png"),
    };
    // Prints the full list on a mismatch, since QCOMPARE reports just the first difference. The
    // last entry is left out here and checked separately below, as its detail is a reason whose
    // wording is not fixed by this test.
    if (listed.mid(0, listed.size() - 1) != expected)
        qWarning().noquote() << listed.join(u'\n');
    // The missing page is listed too, with the reason it could not be read.
    QCOMPARE(listed.mid(0, listed.size() - 1), expected);
    // The list cannot be empty here: the comparison above has already matched 23 entries before
    // this one.
    const SiteFinding& last = found.findings.back();
    QCOMPARE(last.file, QStringLiteral("qph00003.htm"));
    QCOMPARE(last.kind, FindingKind::Unreadable);
    QVERIFY(!last.detail.isEmpty());
    QCOMPARE(found.faultCount(), int(found.findings.size()) - 2);
}

// The same address stands on both pages and must give one entry with two places, in page order.
// Mail, telephone and data addresses also occur in the texts and must not be gathered.
void TestSiteInspection::outsideAddressesAreGatheredOnce()
{
    Site site;
    QVERIFY(site.make());
    const SiteInspection found = inspectSite(site.folder, site.pages);
    QCOMPARE(found.external.size(), std::size_t(1));
    QCOMPARE(found.external[0].url, QStringLiteral("https://example.invalid/a"));
    QStringList places;
    for (const SiteFinding& at : found.external[0].places)
        places << QStringLiteral("%1:%2").arg(at.file).arg(at.line);
    QCOMPARE(places, QStringList({"qph00001.htm:16", "qph00002.htm:8"}));
}

// The kind travels as an int and is cast back in the test, so FindingKind need not be registered
// as a Qt metatype. Rows with an empty detail check messages that use the target alone.
void TestSiteInspection::messagesNameThePlace_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("message");
    using K = FindingKind;
    QTest::newRow("missing link") << int(K::MissingLink) << "gone.htm"
                                  << "" << u8("リンク先のファイル gone.htm がありません");
    QTest::newRow("cut at a space")
        << int(K::PictureUnquoted) << "my photo.jpg"
        << "my"
        << u8("イメージ名 my photo.jpg は空白などを含むのに引用符 \" で囲まれていません"
              "（ブラウザは my までしか読みません）");
    QTest::newRow("no alt") << int(K::NoAlt) << "a.png"
                            << "" << u8("（助言）イメージ a.png に代わりの文字 (alt) がありません");
    // These two rows differ in kind, not just in status: an address that is gone and one that
    // could not be checked are worded differently.
    QTest::newRow("outside, gone")
        << int(K::ExternalMissing) << "https://example.invalid/"
        << "HTTP 404" << u8("リンク先が見つかりません: https://example.invalid/ (HTTP 404)");
    QTest::newRow("outside, unknown")
        << int(K::ExternalUnverified) << "https://example.invalid/"
        << "HTTP 503" << u8("確かめられませんでした: https://example.invalid/ (HTTP 503)");
}

// File and line are the same for all rows and appear in none of the expected messages; the text is
// built from kind, target and detail.
void TestSiteInspection::messagesNameThePlace()
{
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(QString, detail);
    QFETCH(QString, message);
    QCOMPARE(describeFinding({QStringLiteral("p.htm"), 1, true, FindingKind(kind), target, detail}),
             message);
}

// Covers two ways a listed page can lead out of the site folder: a symbolic link under an ordinary
// name, and a name that itself climbs out. Both must end in a single unreadable finding that gives
// the reason.
void TestSiteInspection::readsNoLinkOutOfTheFolder()
{
    Site site;
    QVERIFY(site.make());
    // A page file that is a symbolic link to a page elsewhere is not read through.
    const QString elsewhere = site.dir.path() + QStringLiteral("/elsewhere.htm");
    // The page outside has a broken link of its own. If it were read, that link would show up as a
    // second finding and the comparison would fail.
    QVERIFY(fixture::writeBytes(elsewhere, "<a href=\"gone.htm\">x</a>"));
    // The file written by make() has to go first, because QFile::link does not replace an existing
    // file.
    QVERIFY(QFile::remove(site.folder + site.pages[1]));
    QVERIFY(QFile::link(elsewhere, site.folder + site.pages[1]));
    const SiteInspection found = inspectSite(site.folder, {site.pages[1]});
    QStringList ofPage;
    // The index still links to pages that are missing or unreadable, so findings of other files
    // are set aside before comparing.
    for (const SiteFinding& f : found.findings) {
        if (f.file == site.pages[1])
            ofPage << describeFinding(f);
    }
    QCOMPARE(ofPage,
             QStringList({u8("ページファイル qph00002.htm を読めません (シンボリックリンクのため"
                             "読みません。フォルダの外を指しているかもしれません)")}));

    // A page name from the project file that leads out of the folder is not read either.
    const SiteInspection named = inspectSite(site.folder, {QStringLiteral("../elsewhere.htm")});
    QStringList ofName;
    for (const SiteFinding& f : named.findings) {
        if (f.file == QLatin1String("../elsewhere.htm"))
            ofName << describeFinding(f);
    }
    QCOMPARE(ofName, QStringList({u8("ページファイル ../elsewhere.htm を読めません "
                                     "(フォルダの外を指す名前のため読みません)")}));
}

// With 1200 pages the result must still follow the order of the page list, both for findings and
// for the places of an outside address.
void TestSiteInspection::largeSiteKeepsPageOrder()
{
    // Enough pages to be read in parts; each page leads to a name on the next and on the
    // first, and one of every fifty leads to a name that is not there.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const int count = 1200;
    QStringList pages;
    MainPageState state;
    // All names are made before any page is written, since each page links to the one after it.
    for (int n = 0; n < count; ++n) {
        pages << pageFileName(n);
        state.pages.push_back({QStringLiteral("p%1").arg(n), pages.back(), 1});
    }
    QVERIFY(fixture::writeBytes(folder + QStringLiteral("index.htm"), indexPageBytes(state)));
    QStringList expected;
    for (int n = 0; n < count; ++n) {
        // Wraps round at the end: page 1199 links to page 0, so every link has an existing file to
        // lead to.
        const QString next = pages[(n + 1) % count];
        // True for n = 7, 57, 107 and so on up to 1157, which makes 24 broken names in all. The
        // other links lead to the "top" that each page defines on its first line.
        const QString wanted = n % 50 == 7 ? QStringLiteral("gone") : QStringLiteral("top");
        const QString text =
            QStringLiteral("<a name=\"top\"></a>\n<a href=\"%1#%2\">n</a>\n"
                           "<a href=\"%3#top\">f</a>\n<a href=\"https://example.invalid/%4\">o</a>")
                .arg(next, wanted, pages[0])
                .arg(n % 3);
        QVERIFY(fixture::writeBytes(folder + pages[n],
                                    encodeCp932(pageFileText(QStringLiteral("p"), 1, text))));
        if (wanted == QLatin1String("gone"))
            expected << QStringLiteral("%1:2 %2#gone").arg(pages[n], next);
    }
    const SiteInspection found = inspectSite(folder, pages);
    QStringList listed;
    for (const SiteFinding& f : found.findings)
        listed << QStringLiteral("%1:%2 %3").arg(f.file).arg(f.line).arg(f.target);
    // The expected strings were gathered in page order, so parts joined in another order would
    // fail here even with the right findings.
    QCOMPARE(listed, expected);
    QCOMPARE(found.external.size(), std::size_t(3));
    for (std::size_t i = 0; i < 3; ++i) {
        QCOMPARE(found.external[i].url, QStringLiteral("https://example.invalid/%1").arg(i));
        // Each address is on every third page: 1200 / 3 = 400 places.
        QCOMPARE(found.external[i].places.size(), std::size_t(count / 3));
        QCOMPARE(found.external[i].places.front().file, pages[int(i)]);
        // Address i is last used on page 1197 + i, as 1197 is divisible by 3. First and last place
        // together show that the places were joined in page order.
        QCOMPARE(found.external[i].places.back().file, pages[count - 3 + int(i)]);
    }
}

// QTEST_MAIN chooses the application class by the Qt modules the test is built with.
QTEST_MAIN(TestSiteInspection)
#include "test_site_inspection.moc"
