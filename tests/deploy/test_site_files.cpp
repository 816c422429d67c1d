// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_messages.h"
#include "remote_listing.h"
#include "remote_paths.h"
#include "site_check.h"
#include "site_files.h"
#include "site_fixture.h"
#include "transfer_record.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

using namespace pkp;
using namespace pkp::test;

namespace {

// Keeps the order of the files, so comparing the result checks the order of sending as well as the
// choice of files.
QStringList namesOf(const std::vector<SiteFile>& files)
{
    QStringList names;
    for (const SiteFile& file : files)
        names.append(file.name);
    return names;
}

} // namespace

// Checks the parts of a transfer that can be judged without a server: which local files make up
// the site, how a target becomes URLs and command paths, how listings and their times are read,
// where settings are kept, and which web addresses belong to the site. The tests share no members;
// those that need files build their own temporary folder. Most come in pairs, where the function
// ending in _data fills a table and its partner runs once for each row.
class TestSiteFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only plain files inside the folder are sent; the rest is left out without a word.
    void fileSetLeavesOutWhatIsNotTheSite()
    {
        SiteFixture site;
        // Each tag is one way to fall out of the set: a path leading up, an absolute path, a web
        // address, the project's own files (one reached through img/..), names with no file behind
        // them, a link leading out, and a folder. Only ok.gif and index.htm are left, and ok.gif
        // is shown twice.
        const QByteArray images =
            "<img src=\"../outside.gif\"><img src=\"/etc/hostname\"><img src=\"http://x/y.gif\">"
            "<img src=\"site.qph\"><img src=\"img/../site.qpt\"><img src=\"missing.gif\">"
            "<img src=\"a.gif?v=2\"><img src=\"link.gif\"><img src=\"img\"><img src=\"ok.gif\">"
            "<img src=\"index.htm\"><img src=\"ok.gif\">";
        const QStringList pages = site.writePages(2, images);
        site.write(QStringLiteral("../outside.gif"), "outside");
        site.write(QStringLiteral("site.qph"), "project");
        site.write(QStringLiteral("site.qpt"), "record");
        site.write(QStringLiteral("img/x.gif"), "in a folder");
        site.write(QStringLiteral("ok.gif"), "GIF");
        // The link itself lies in the folder but its file does not, so a check of the name alone
        // would let it through.
        QVERIFY(QFile::link(site.folder() + QStringLiteral("../outside.gif"),
                            site.folder() + QStringLiteral("link.gif")));
        Result<std::vector<SiteFile>> files = collectSiteFiles(site.folder(), pages);
        QVERIFY2(files.ok(), qPrintable(files.error()));
        // ok.gif comes once in spite of two tags, and index.htm keeps its last place although a
        // page also shows it as an image.
        QCOMPARE(namesOf(files.value()), QStringList({pages[0], pages[1], QStringLiteral("ok.gif"),
                                                      QStringLiteral("index.htm")}));
        QCOMPARE(files->back().kind, SiteFile::Kind::Index);
        // Position 2 is ok.gif, after the two pages; its text "GIF" is 3 bytes long.
        QCOMPARE(files->at(2).size, 3);
        // A fixed value pins both the way of hashing and its form as lower-case hex text, so a
        // change to either shows up here.
        QCOMPARE(files->at(2).hash,
                 QByteArray("76c664ef152e065922fed4727315d065b8fb1aed61015cdaef7bcfea3c58d5ab"));
    }

    // A listed page that is a link: sent when its file lies in the folder, else named.
    void linkedPagesOutOfTheFolderAreNamedNotSent_data()
    {
        QTest::addColumn<QString>("target"); // what qph00001.htm links to, from the folder
        QTest::addColumn<bool>("sent");
        QTest::newRow("another page of the folder") << QStringLiteral("qph00000.htm") << true;
        QTest::newRow("a file outside") << QStringLiteral("../outside/secret") << false;
        // This target is never written, so the link is broken. It still counts as leading out and
        // is named, where a listed page with no file at all makes the whole call fail.
        QTest::newRow("nothing outside") << QStringLiteral("../outside/none") << false;
        // The empty target tells the test to make a hard link. Such a name is an ordinary file in
        // the folder with nothing to follow, so it is sent.
        QTest::newRow("a hard link") << QString() << true;
    }

    void linkedPagesOutOfTheFolderAreNamedNotSent()
    {
        QFETCH(QString, target);
        QFETCH(bool, sent);
        SiteFixture site;
        const QStringList pages = site.writePages(2);
        site.write(QStringLiteral("../outside/secret"), "secret");
        const QString page = site.folder() + pages[1];
        // The page has to go first, since neither kind of link can be made over an existing name.
        QVERIFY(QFile::remove(page));
        // A symbolic link's relative target is resolved from the folder that holds the link, so
        // "../outside/secret" starts at the site folder.
        if (target.isEmpty())
            QVERIFY(::link(QFile::encodeName(site.folder() + pages[0]).constData(),
                           QFile::encodeName(page).constData()) == 0);
        else
            QVERIFY(QFile::link(target, page));
        // The old entry is in neither expected list, so the call has to empty the list before it
        // fills it, even when there is nothing to report.
        QStringList skipped{QStringLiteral("stale")};

        Result<std::vector<SiteFile>> files = collectSiteFiles(site.folder(), pages, &skipped);

        QVERIFY2(files.ok(), qPrintable(files.error()));
        QCOMPARE(namesOf(files.value()),
                 sent ? QStringList({pages[0], pages[1], QStringLiteral("index.htm")})
                      : QStringList({pages[0], QStringLiteral("index.htm")}));
        QCOMPARE(skipped, sent ? QStringList() : QStringList{pages[1]});
    }

    // A name no server path may hold leaves that file out, named; the rest of the site goes.
    // The program's own companion files go nowhere and need no word.
    void unsendableNamesAreLeftOutAndNamed_data()
    {
        // "sent" is in sending order. When "error" is not empty the call is expected to fail, and
        // the other expectations of that row are not looked at.
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QByteArray>("pageText");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("unsendable");
        QTest::addColumn<QString>("error");
        const QString index = QStringLiteral("index.htm");
        const QString page = QStringLiteral("qph00000.htm");
        // The file does exist on disk, so it is turned down for its path and not for being
        // missing. The good page listed after it still goes.
        QTest::newRow("page outside the folder")
            << QStringList{"../evil.htm", page} << QByteArray() << QStringList{page, index}
            << QStringList{"../evil.htm"} << QString();
        // Browsers ask for such names in UTF-8, whatever the page's own encoding.
        QTest::newRow("page with a blank")
            << QStringList{"a b.htm"} << QByteArray() << QStringList{"a b.htm", index}
            << QStringList{} << QString();
        // The four bytes are 写真 in Shift-JIS, and the file on disk has the same name in Unicode.
        // The last byte, 0x5e, is also an ASCII character, so reading the name byte by byte would
        // not find the file.
        QTest::newRow("image with a Japanese name")
            << QStringList{page} << QByteArray("<img src=\"\x8e\xca\x90\x5e.gif\"><img src=ok.gif>")
            << QStringList{page, QStringLiteral("写真.gif"), "ok.gif", index} << QStringList{}
            << QString();
        // Neither a blank nor a leading dot is a reason to refuse a name; compare .htaccess in the
        // next row.
        QTest::newRow("image with a blank or a leading dot")
            << QStringList{page} << QByteArray("<img src=\"my pic.gif\"><img src=.dot.gif>")
            << QStringList{page, "my pic.gif", ".dot.gif", index} << QStringList{} << QString();
        // A control character has no place in a command; web servers read .ht files as theirs.
        QTest::newRow("names no server should hold")
            << QStringList{page} << QByteArray("<img src=\"tab\tin.gif\"><img src=.htaccess>")
            << QStringList{page, index} << QStringList{"tab\tin.gif", ".htaccess"} << QString();
        // site.qph is even listed as a page and is still dropped. The list of unsendable names
        // stays empty, so the user is not troubled with files that were never meant to go.
        QTest::newRow("companion files, whatever a page names")
            << QStringList{page, "site.qph"}
            << QByteArray("<img src=site.qph.recovery><img src=site.qpt><img src=site.qph-wal>"
                          "<img src=ok.gif.pkp-part><img src=site.qph.main.recovery>")
            << QStringList{page, index} << QStringList{} << QString();
        // A missing page stops the whole call, unlike a missing image, which is just left out. The
        // name is added in brackets so the user knows which page to look for.
        QTest::newRow("listed page without its file")
            << QStringList{"qph00007.htm"} << QByteArray() << QStringList{} << QStringList{}
            << QString::fromUtf8(msg::kPageFileMissing) + QStringLiteral(" (qph00007.htm)");
    }

    void unsendableNamesAreLeftOutAndNamed()
    {
        QFETCH(QStringList, pages);
        QFETCH(QByteArray, pageText);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, unsendable);
        QFETCH(QString, error);
        SiteFixture site;
        site.write(QStringLiteral("qph00000.htm"), pageText);
        // All these files exist in each row, so when one is left out it is because of its name and
        // not because it could not be found.
        for (const char* name :
             {"my pic.gif", "写真.gif", ".dot.gif", "ok.gif", "tab\tin.gif", ".htaccess",
              "site.qph", "site.qph.recovery", "site.qpt", "site.qph-wal", "ok.gif.pkp-part",
              "site.qph.main.recovery", "a b.htm", "../evil.htm"})
            site.write(QString::fromUtf8(name), "bytes");
        site.writeIndex(pages);
        QStringList named{QStringLiteral("stale")};
        // The null pointer stands for the list of links leading out, which this test does not ask
        // for; the names refused for their form come back through the last argument.
        Result<std::vector<SiteFile>> files =
            collectSiteFiles(site.folder(), pages, nullptr, &named);
        // A failed result holds no files to compare, so these rows end here.
        if (!error.isEmpty()) {
            QCOMPARE(files.error(), error);
            return;
        }
        QVERIFY2(files.ok(), qPrintable(files.error()));
        QCOMPARE(namesOf(files.value()), sent);
        QCOMPARE(named, unsendable);
    }

    // Each file goes once, pages first in their order, then the images they show, index.htm
    // last; what leads out of the folder is named once.
    void siteFilesGoOnceInTheirOrder_data()
    {
        // The two lists keep different reasons apart: "skipped" has names whose link leads out of
        // the folder, "unsendable" has names refused for their form or place.
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QByteArray>("shows"); // what both pages show
        QTest::addColumn<QString>("index");    // "file", "link out" or "none"
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<QStringList>("unsendable");
        QTest::addColumn<QString>("error");
        const QString p0 = QStringLiteral("qph00000.htm");
        const QString p1 = QStringLiteral("qph00001.htm");
        const QString index = QStringLiteral("index.htm");
        // The page keeps its first place and the repeat is dropped, so p0, p1, p0 gives p0, p1.
        QTest::newRow("a page listed twice")
            << QStringList{p0, p1, p0} << QByteArray() << "file" << QStringList{p0, p1, index}
            << QStringList{} << QStringList{} << QString();
        // qph00001.htm is both listed and shown; it goes at its place among the pages and not
        // again among the images.
        QTest::newRow("an image that is a listed page")
            << QStringList{p0, p1} << QByteArray("<img src=qph00001.htm><img src=ok.gif>") << "file"
            << QStringList{p0, p1, "ok.gif", index} << QStringList{} << QStringList{} << QString();
        // An image may lie in a subfolder and keeps that path, while img/../ok.gif is reduced to
        // ok.gif before it is sent.
        QTest::newRow("images in a folder and through one")
            << QStringList{p0} << QByteArray("<img src=img/x.gif><img src=img/../ok.gif>") << "file"
            << QStringList{p0, "img/x.gif", "ok.gif", index} << QStringList{} << QStringList{}
            << QString();
        // A listed page has to lie in the site folder itself. The file exists, so it is named as
        // unsendable and does not make the call fail as a missing page would.
        QTest::newRow("a page in a folder")
            << QStringList{"sub/x.htm", p0} << QByteArray() << "file" << QStringList{p0, index}
            << QStringList{} << QStringList{"sub/x.htm"} << QString();
        // Both pages show the link, yet it is reported once.
        QTest::newRow("an image out of the folder, shown by two pages")
            << QStringList{p0, p1} << QByteArray("<img src=out.gif>") << "file"
            << QStringList{p0, p1, index} << QStringList{"out.gif"} << QStringList{} << QString();
        // An index.htm that leads out is treated like any other such link: the call succeeds
        // without it, and its name comes after that of the image.
        QTest::newRow("index.htm leading out")
            << QStringList{p0} << QByteArray("<img src=out.gif>") << "link out" << QStringList{p0}
            << QStringList{"out.gif", index} << QStringList{} << QString();
        // With no index.htm at all the call fails with the same message as for a missing page.
        QTest::newRow("no index.htm")
            << QStringList{p0} << QByteArray() << "none" << QStringList{} << QStringList{}
            << QStringList{}
            << QString::fromUtf8(msg::kPageFileMissing) + QStringLiteral(" (index.htm)");
    }

    void siteFilesGoOnceInTheirOrder()
    {
        QFETCH(QStringList, pages);
        QFETCH(QByteArray, shows);
        QFETCH(QString, index);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, skipped);
        QFETCH(QStringList, unsendable);
        QFETCH(QString, error);
        SiteFixture site;
        for (const char* name : {"qph00000.htm", "qph00001.htm"})
            site.write(QString::fromLatin1(name), shows);
        for (const char* name : {"ok.gif", "img/x.gif", "sub/x.htm", "../outside/secret"})
            site.write(QString::fromLatin1(name), "bytes");
        // The link is there in each row, also where no page shows it. Those rows expect an empty
        // "skipped" list, so an unused link must not be reported.
        QVERIFY(QFile::link(site.outside(QStringLiteral("secret")),
                            site.folder() + QStringLiteral("out.gif")));
        // For "none" neither branch runs and the folder has no index.htm.
        if (index == QLatin1String("file"))
            site.writeIndex(pages);
        else if (index == QLatin1String("link out"))
            QVERIFY(QFile::link(site.outside(QStringLiteral("secret")),
                                site.folder() + QStringLiteral("index.htm")));
        QStringList left{QStringLiteral("stale")};
        QStringList named{QStringLiteral("stale")};

        Result<std::vector<SiteFile>> files = collectSiteFiles(site.folder(), pages, &left, &named);

        if (!error.isEmpty()) {
            QCOMPARE(files.error(), error);
            return;
        }
        QVERIFY2(files.ok(), qPrintable(files.error()));
        QCOMPARE(namesOf(files.value()), sent);
        QCOMPARE(left, skipped);
        QCOMPARE(named, unsendable);
    }

    // Each bad row breaks one field and leaves the other valid, so the expected message can come
    // from just one cause.
    void remotePathsRefuseWhatCouldChangeACommand_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        const QString badHost = QString::fromUtf8(msg::kBadHost);
        const QString badFolder = QString::fromUtf8(msg::kBadFolder);
        QTest::newRow("empty host") << ""
                                    << "www" << badHost;
        QTest::newRow("host with a path") << "example.com/x"
                                          << "www" << badHost;
        QTest::newRow("host with a user") << "me@example.com"
                                          << "www" << badHost;
        // A name that begins with a dash would be read as an option by a command-line program it
        // is handed to.
        QTest::newRow("host like an option") << "-oProxyCommand=x"
                                             << "www" << badHost;
        QTest::newRow("folder going up") << "example.com"
                                         << "www/../etc" << badFolder;
        QTest::newRow("folder with a blank") << "example.com"
                                             << "my www" << badFolder;
        // In a protocol made of lines, the break would end one command and let the rest of the
        // folder name start another.
        QTest::newRow("folder with a line break") << "example.com"
                                                  << "www\nrm x" << badFolder;
        QTest::newRow("folder in full-width letters") << "example.com"
                                                      << "ｗｗｗ/ｓｉｔｅ" << badFolder;
        QTest::newRow("folder with a quote") << "example.com"
                                             << "w\"w" << badFolder;
        // An empty text means the target is accepted. This row also shows that "~" and a slash at
        // the end are allowed.
        QTest::newRow("plain") << "example.com"
                               << "~/public_html/"
                               << "";
        // The colons of an IPv6 address must not count as bad characters in a host, and the root
        // folder alone is a valid folder.
        QTest::newRow("address") << "::1"
                                 << "/"
                                 << "";
    }

    void remotePathsRefuseWhatCouldChangeACommand()
    {
        QFETCH(QString, host);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        TransferTarget target;
        target.host = host;
        target.folder = folder;
        QCOMPARE(RemotePaths::of(target).error(), expected);
    }

    void remotePathsForEachMethod_data()
    {
        // The method travels through the table as an int, so the enum need not be declared to Qt's
        // meta-type system; the test casts it back.
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("command");
        const int sftp = int(TransferMethod::Sftp);
        const QString host = QStringLiteral("h.example");
        // The folder ends with a slash and a/b.gif is added without doubling it.
        QTest::newRow("SFTP, absolute")
            << sftp << host << "/srv/www/" << QByteArray("sftp://h.example:2222/srv/www/a/b.gif")
            << QByteArray("/srv/www/a/b.gif");
        // The URL needs "~" to mean the login folder. The command path drops it, because a
        // relative path already starts there.
        QTest::newRow("SFTP, login folder")
            << sftp << host << "~/www" << QByteArray("sftp://h.example:2222/~/www/a/b.gif")
            << QByteArray("www/a/b.gif");
        // In an FTP URL the slash after the host only separates, and the path after it is relative
        // to the login folder. An absolute folder therefore needs its own slash written as %2F,
        // while the command path keeps it plain.
        QTest::newRow("FTP, absolute")
            << int(TransferMethod::Ftp) << host << "/srv"
            << QByteArray("ftp://h.example:2222/%2Fsrv/a/b.gif") << QByteArray("/srv/a/b.gif");
        QTest::newRow("FTPS, login folder itself")
            << int(TransferMethod::Ftps) << host << "" << QByteArray("ftp://h.example:2222/a/b.gif")
            << QByteArray("a/b.gif");
        // The host is turned into its ASCII form for the URL, as name lookup needs it.
        QTest::newRow("Japanese domain name")
            << sftp << QStringLiteral("ぽこぺ.jp") << "/www"
            << QByteArray("sftp://xn--28j1dh.jp:2222/www/a/b.gif") << QByteArray("/www/a/b.gif");
        // Without the brackets the colons of the address would run into the one before the port.
        QTest::newRow("IPv6 address")
            << sftp << QStringLiteral("::1") << "/www"
            << QByteArray("sftp://[::1]:2222/www/a/b.gif") << QByteArray("/www/a/b.gif");
    }

    void remotePathsForEachMethod()
    {
        QFETCH(int, method);
        QFETCH(QString, host);
        QFETCH(QString, folder);
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, command);
        TransferTarget target;
        target.method = TransferMethod(method);
        target.host = host;
        target.port = 2222;
        target.folder = folder;
        Result<RemotePaths> paths = RemotePaths::of(target);
        QVERIFY2(paths.ok(), qPrintable(paths.error()));
        QCOMPARE(paths->url(QStringLiteral("a/b.gif")), url);
        QCOMPARE(paths->commandPath(QStringLiteral("a/b.gif")), command);
    }

    void listingTimesCompareAsFarAsBothTell_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // Fourteen digits are the full date and time to the second, as MLSD gives them; the "ls"
        // rows have the coarser text of a long listing.
        QTest::newRow("equal") << "20261220054056"
                               << "20261220054056" << true;
        QTest::newRow("another second") << "20261220054056"
                                        << "20261220054057" << false;
        QTest::newRow("ls, another minute") << "Dec 20 05:40"
                                            << "Dec 20 05:41" << false;
        // A long listing shows the time of day for recent files and the year for older ones, so
        // the text for an untouched file changes as it ages. Only month and day are in both texts,
        // and Dec 20 equals Dec 20.
        QTest::newRow("ls, aged to its year") << "Dec 20 05:40"
                                              << "Dec 20 2026" << true;
        // Month and day can still be compared, so an aged entry with another day counts as
        // changed.
        QTest::newRow("ls, aged, another day") << "Dec 20 05:40"
                                               << "Dec 21 2026" << false;
    }

    void listingTimesCompareAsFarAsBothTell()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(sameListingTime(a, b), same);
    }

    void listingsKeepOnlyRegularFiles()
    {
        // The lines cover a folder, a link, a size beyond 32 bits, a year in place of a time, a
        // name with two blanks before a CRLF ending, and a name in UTF-8 bytes.
        const QByteArray ls =
            "drwxr-xr-x    2 u g  4096 Dec 20 05:40 img\n"
            "-rw-r--r--    1 u g     3 Dec 20 05:40 x.htm\n"
            "lrwxrwxrwx    1 u g     7 Dec 20 05:40 l.htm -> x.htm\n"
            "-rw-r--r--    1 u g 12345678901 Jan  1  2020 big.gif\n"
            "-rw-r--r--    1 u g     5 Dec 20 05:41 my  pic.png\r\n"
            "-rw-r--r--    1 u g     4 Dec 20 05:41 \xe5\x86\x99\xe7\x9c\x9f.gif\n";
        QHash<QString, QString> lsTimes;
        const QHash<QString, qint64> fromLs = parseLongListing(ls, &lsTimes);
        // The listing pads its columns, as in "Jan  1  2020"; the stored time has single blanks,
        // so padding cannot make two equal times differ.
        QCOMPARE(lsTimes.value(QStringLiteral("big.gif")), QStringLiteral("Jan 1 2020"));
        // A name is the rest of its line, blanks and all, read as UTF-8.
        QCOMPARE(fromLs.value(QStringLiteral("my  pic.png")), 5);
        QCOMPARE(lsTimes.value(QStringLiteral("my  pic.png")), QStringLiteral("Dec 20 05:41"));
        QCOMPARE(fromLs.value(QStringLiteral("写真.gif")), 4);
        // Six lines less the folder and the link leave four files.
        QCOMPARE(fromLs.size(), 4);
        QCOMPARE(fromLs.value(QStringLiteral("x.htm")), 3);
        QCOMPARE(fromLs.value(QStringLiteral("big.gif")), 12345678901);
        // The facts may come in any order and letter case, as in "Size=6;Type=File", and the name
        // starts after the first blank. The last line has no modify fact and must still be taken
        // as a file.
        const QByteArray mlsd = "type=cdir;modify=20261220054056; .\r\n"
                                "type=dir;modify=20261220054056; img\r\n"
                                "modify=20261220054056;Size=6;Type=File;unique=fe; a.txt\r\n"
                                "type=file;size=0; empty.htm\r\n";
        QHash<QString, QString> mlsdTimes;
        const QHash<QString, qint64> fromMlsd = parseMlsd(mlsd, &mlsdTimes);
        QCOMPARE(mlsdTimes.value(QStringLiteral("a.txt")), QStringLiteral("20261220054056"));
        QCOMPARE(fromMlsd.size(), 2);
        QCOMPARE(fromMlsd.value(QStringLiteral("a.txt")), 6);
        // The default of -1 tells a file of size 0 from one that is not in the result at all.
        QCOMPARE(fromMlsd.value(QStringLiteral("empty.htm"), -1), 0);
    }

    void settingsStayWithTheProjectWhenItsFolderMoves()
    {
        QTemporaryDir dir;
        const QString before = dir.filePath(QStringLiteral("a/site.qph"));
        QDir().mkpath(dir.filePath(QStringLiteral("a")));
        // The record lies beside the project file under the same base name, which is why it moves
        // along with the folder.
        QCOMPARE(TransferRecord::pathFor(before), dir.filePath(QStringLiteral("a/site.qpt")));
        TransferSettings saved;
        // The values are matched to the fields by position, so a field added or moved in
        // TransferTarget shifts what is saved here.
        saved.target = {TransferMethod::Ftps,
                        QStringLiteral("ホスト.example"),
                        990,
                        QStringLiteral("me"),
                        QString(),
                        QStringLiteral("/www"),
                        QStringLiteral("/ca.pem"),
                        QString()};
        saved.savePassword = true;
        {
            // The inner block ends the record's life before the rename below, so the file is not
            // held open under its old path.
            TransferRecord record;
            QVERIFY(record.open(TransferRecord::pathFor(before)).ok());
            QVERIFY(record.saveSettings(saved).ok());
        }
        QVERIFY(
            QDir().rename(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))));
        // Reached through a link to its folder, as a folder on another disk often is.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("b")), dir.filePath(QStringLiteral("c"))));
        TransferRecord throughLink;
        QVERIFY(throughLink.open(dir.filePath(QStringLiteral("c/site.qpt"))).ok());
        QVERIFY(throughLink.settings().ok());
        // Closed before the same file is opened again by its direct path, so two records never
        // have it open at once.
        throughLink.close();
        TransferRecord moved;
        QVERIFY(
            moved.open(TransferRecord::pathFor(dir.filePath(QStringLiteral("b/site.qph")))).ok());
        Result<TransferSettings> loaded = moved.settings();
        QVERIFY(loaded.ok());
        QCOMPARE(loaded->target.method, TransferMethod::Ftps);
        // The Japanese host comes back as it was typed; its ASCII form belongs to the URLs alone.
        QCOMPARE(loaded->target.host, saved.target.host);
        QCOMPARE(loaded->target.port, 990);
        QCOMPARE(loaded->target.folder, QStringLiteral("/www"));
        QCOMPARE(loaded->target.caFile, QStringLiteral("/ca.pem"));
        QVERIFY(loaded->savePassword);
    }

    void publicUrlStandsForTheFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("folder") << "http://example.jp/site/"
                                << "http://example.jp/site/";
        // A last part that does not look like a page is taken as a folder and gets its slash.
        QTest::newRow("no last slash") << "http://example.jp/site"
                                       << "http://example.jp/site/";
        // The page name goes, and the query and fragment go with it: index.htm?x#top leaves just
        // the folder.
        QTest::newRow("its index.htm") << "http://example.jp/site/index.htm?x#top"
                                       << "http://example.jp/site/";
        // The ending is recognised in any letter case, so Top.HTML is a page and not a folder of
        // that name.
        QTest::newRow("a page at the top") << "https://example.jp/Top.HTML"
                                           << "https://example.jp/";
        QTest::newRow("bare host") << "http://example.jp"
                                   << "http://example.jp/";
    }

    void publicUrlStandsForTheFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QCOMPARE(siteFolderUrl(typed).toString(), folder);
    }

    void redirectStaysOnTheSite_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("same");
        QTest::newRow("same host") << "http://example.jp/a/"
                                   << "http://EXAMPLE.jp/b/" << true;
        // A site may send its visitors from the bare name to the same name with www in front.
        QTest::newRow("bare host to www") << "http://example.jp/"
                                          << "http://www.example.jp/" << true;
        QTest::newRow("www to another domain") << "http://example.jp/"
                                               << "http://www.example.com/" << false;
        // The rule works in one direction only, so the order of the two arguments of sameSite()
        // matters.
        QTest::newRow("www back to bare") << "http://www.example.jp/"
                                          << "http://example.jp/" << false;
        // Moving from http to https is accepted, here together with the added www, although the
        // default port changes from 80 to 443.
        QTest::newRow("up to https") << "http://example.jp/"
                                     << "https://www.example.jp/" << true;
        QTest::newRow("another port") << "http://example.jp/"
                                      << "http://example.jp:8080/" << false;
        // The change to https excuses the move to its default port, 443, but not to another such
        // as 8443.
        QTest::newRow("https on another port") << "http://example.jp/"
                                               << "https://example.jp:8443/" << false;
        QTest::newRow("another host") << "http://example.jp/"
                                      << "http://evil.example/" << false;
    }

    void redirectStaysOnTheSite()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, same);
        QCOMPARE(sameSite(QUrl(from), QUrl(to)), same);
    }
};

// Makes this file a test program of its own, with an event loop but no display.
QTEST_GUILESS_MAIN(TestSiteFiles)
#include "test_site_files.moc"
