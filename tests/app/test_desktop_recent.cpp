// SPDX-License-Identifier: GPL-3.0-or-later
// The session's recently-used list: what other programs wrote stays, our entry is kept current.
#include "desktop_recent.h"
#include "main_window_harness.h"

#include <QFile>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <map>

using namespace pkp;

namespace {

// Tests DesktopRecentList by letting it add projects to an XBEL file and then reading that file
// back with a separate parser. readBookmarks turns the file into Bookmark values keyed by href, so
// a slot can compare times, MIME type and per-application counts without relying on the class
// under test. The slots cover a new list, a list shared with other programs, damaged input, the
// default location and the route through the main window. Where the parser drops detail, the raw
// bytes are compared instead.
struct Bookmark {
    QString added;
    QString modified;
    QString mimeType;
    std::map<QString, int> counts; // application name -> count
};

// The bookmarks of an XBEL file by href, read the way any desktop reader would.
std::map<QString, Bookmark> readBookmarks(const QString& file, bool* wellFormed = nullptr)
{
    // An open failure returns an empty map and leaves wellFormed untouched, so callers set it to
    // false beforehand.
    std::map<QString, Bookmark> result;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return result;
    QXmlStreamReader xml(&in);
    const QString bookmarkNs =
        QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
    const QString mimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
    // Points into the map, which is sound because std::map insertions don't move existing nodes.
    // Nested elements are credited to the bookmark seen last.
    Bookmark* current = nullptr;
    // atEnd() also turns true on a parse error, so a broken file ends the loop and returns
    // whatever was read up to there.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        // name() is the local name without its prefix, so the namespace has to be checked too: the
        // bookmark element itself has none, while application and mime-type are matched by their
        // URIs.
        if (xml.name() == QLatin1String("bookmark") && xml.namespaceUri().isEmpty()) {
            // A repeated href reuses the same entry: its times are overwritten and its counts
            // merged, so duplicates don't show up in the map's size.
            current = &result[a.value(QLatin1String("href")).toString()];
            current->added = a.value(QLatin1String("added")).toString();
            current->modified = a.value(QLatin1String("modified")).toString();
        } else if (current && xml.namespaceUri() == mimeNs &&
                   xml.name() == QLatin1String("mime-type")) {
            current->mimeType = a.value(QLatin1String("type")).toString();
        } else if (current && xml.namespaceUri() == bookmarkNs &&
                   xml.name() == QLatin1String("application")) {
            current->counts[a.value(QLatin1String("name")).toString()] =
                a.value(QLatin1String("count")).toInt();
        }
    }
    if (wellFormed)
        *wellFormed = !xml.hasError();
    if (xml.hasError())
        qWarning() << xml.errorString() << xml.lineNumber();
    return result;
}

QString href(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Fixed UTC times keep the expected strings independent of the clock and time zone; kFirst must
// come out as 2026-01-02T03:04:05.000Z.
const QDateTime kFirst(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
const QDateTime kLater(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::UTC);

// What a desktop session typically holds: another program's files, one of them ours too.
QByteArray sessionList()
{
    return fixture::readBytes(QFINDTESTDATA("data/session.xbel"));
}

} // namespace

// The slots share one temporary directory and one list path, and Qt Test runs them in declaration
// order on a single object. firstEntryMakesAPrivateList must stay first, since it expects one
// bookmark with count 1 and so needs the list not to exist yet. Later slots that use this path
// overwrite the file before adding.
class DesktopRecentTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString list() const { return dir_.filePath(QStringLiteral("share/recently-used.xbel")); }

private Q_SLOTS:
    void firstEntryMakesAPrivateList()
    {
        const QString path = dir_.filePath(QStringLiteral("私のサイト/my site.qph"));
        QVERIFY(DesktopRecentList(list()).add(path, kFirst).ok());
        bool wellFormed = false;
        const auto marks = readBookmarks(list(), &wellFormed);
        QVERIFY(wellFormed);
        QCOMPARE(marks.size(), std::size_t(1));
        const Bookmark& mark = marks.at(href(path));
        QVERIFY(href(path).contains(QLatin1String("%20"))); // spaces and kana are escaped
        QCOMPARE(mark.added, QStringLiteral("2026-01-02T03:04:05.000Z"));
        QCOMPARE(mark.mimeType, QStringLiteral("application/x-pokopehtml-project"));
        QCOMPARE(mark.counts, (std::map<QString, int>{{QStringLiteral("pokopehtml"), 1}}));
        // The mask 0x0077 covers the group and other bits of QFileDevice::Permissions, so only the
        // owner may have access.
        QCOMPARE(QFile::permissions(list()) & 0x0077, QFileDevice::Permissions());
    }

    void othersEntriesStayAndOursIsRefreshed()
    {
        QVERIFY(fixture::writeBytes(list(), sessionList()));
        const QString photo = QStringLiteral("file:///home/u/%E5%86%99%E7%9C%9F.png");
        const QString site = QStringLiteral("file:///home/u/site/site.qph");

        // Each add gets its own DesktopRecentList, with the file path as the only thing passed to
        // both. The first updates a bookmark already in the list, the second appends a new one.
        QVERIFY(
            DesktopRecentList(list()).add(QStringLiteral("/home/u/site/site.qph"), kLater).ok());
        QVERIFY(DesktopRecentList(list()).add(QStringLiteral("/home/u/new/new.qph"), kLater).ok());

        bool wellFormed = false;
        const auto marks = readBookmarks(list(), &wellFormed);
        QVERIFY(wellFormed);
        QCOMPARE(marks.size(), std::size_t(3));
        QCOMPARE(marks.at(photo).counts.at(QStringLiteral("Image Viewer")), 3);
        // Six fractional digits survive here, so another program's time is kept as written, while
        // our refreshed entry carries three.
        QCOMPARE(marks.at(photo).modified, QStringLiteral("2025-05-01T10:00:00.000000Z"));
        const Bookmark& ours = marks.at(site);
        QCOMPARE(ours.added, QStringLiteral("2025-06-01T10:00:00.000000Z"));
        QCOMPARE(ours.modified, QStringLiteral("2026-02-03T04:05:06.000Z"));
        // The session data holds a count of 4 for our application, so one more add gives 5, and
        // the count for Files stays at 1.
        QCOMPARE(ours.counts, (std::map<QString, int>{{QStringLiteral("Files"), 1},
                                                      {QStringLiteral("pokopehtml"), 5}}));
        QCOMPARE(marks.at(QStringLiteral("file:///home/u/new/new.qph")).counts.size(),
                 std::size_t(1));
        const QByteArray bytes = fixture::readBytes(list());
        // readBookmarks ignores titles and groups, so the raw bytes show that these survive, with
        // the ampersand still escaped.
        QVERIFY(bytes.contains("<title>写真 &amp; 旅</title>"));
        QVERIFY(bytes.contains("<bookmark:group>Graphics</bookmark:group>"));
    }

    void entryWithoutOurApplicationGainsIt()
    {
        QByteArray foreign = sessionList();
        // Renaming our application leaves its count of 4 under gedit. The bookmark then exists
        // without us, and add must start our count at 1 beside the others.
        foreign.replace("<bookmark:application name=\"pokopehtml\"",
                        "<bookmark:application name=\"gedit\"");
        QVERIFY(fixture::writeBytes(list(), foreign));
        QVERIFY(
            DesktopRecentList(list()).add(QStringLiteral("/home/u/site/site.qph"), kLater).ok());
        const auto marks = readBookmarks(list());
        QCOMPARE(marks.at(QStringLiteral("file:///home/u/site/site.qph")).counts,
                 (std::map<QString, int>{{QStringLiteral("Files"), 1},
                                         {QStringLiteral("gedit"), 4},
                                         {QStringLiteral("pokopehtml"), 1}}));
    }

    void unreadableListIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cut short") << sessionList().left(900);
        QTest::newRow("not XBEL") << QByteArray("<?xml version=\"1.0\"?>\n<html><body/></html>\n");
        // The explicit length of 9 is needed because the leading zero byte would otherwise end the
        // string at once.
        QTest::newRow("not XML") << QByteArray("\x00\x01garbage", 9);
    }
    void unreadableListIsLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(fixture::writeBytes(list(), bytes));
        const auto added = DesktopRecentList(list()).add(QStringLiteral("/x/y.qph"), kLater);
        QVERIFY(!added.ok());
        QVERIFY(added.error().contains(QStringLiteral("最近使ったファイル")));
        // A failed add must leave the file byte for byte as it was, not merely report an error.
        QCOMPARE(fixture::readBytes(list()), bytes);
    }

    void defaultListFollowsXdgDataHome_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QByteArray("/tmp/data")
                             << QStringLiteral("/tmp/data/recently-used.xbel");
        QTest::newRow("unset") << QByteArray()
                               << QDir::homePath() +
                                      QStringLiteral("/.local/share/recently-used.xbel");
        // A relative value is expected to give the same path as an unset variable.
        QTest::newRow("relative") << QByteArray("data")
                                  << QDir::homePath() +
                                         QStringLiteral("/.local/share/recently-used.xbel");
    }
    void defaultListFollowsXdgDataHome()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        // A null QByteArray stands for an unset variable, which is distinct from one set to an
        // empty value.
        value.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", value);
        // The result is kept in a variable so the environment is written back before QCOMPARE,
        // which leaves the slot on a mismatch.
        const QString file = DesktopRecentList::defaultFile();
        qputenv("XDG_DATA_HOME", saved);
        QCOMPARE(file, expected);
    }

    void openedAndCreatedProjectsReachTheSessionList()
    {
        QTemporaryDir data;
        // Must precede defaultFile(), whose result depends on this variable; the list then lands
        // in the fresh directory.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        DesktopRecentList session(DesktopRecentList::defaultFile());
        // The harness receives a pointer to session, which is declared first and therefore
        // destroyed after it.
        MainWindowHarness h({}, {}, &session);
        const QString folder = dir_.filePath(QStringLiteral("opened"));
        QDir().mkpath(folder);
        const QString opened = folder + QStringLiteral("/opened.qph");
        QVERIFY(fixture::makeProject(opened));
        h.startUpAndOpen(opened);
        QVERIFY(h.window->projectOpen());

        const QString created = dir_.filePath(QStringLiteral("created/新規.qph"));
        QDir().mkpath(QFileInfo(created).absolutePath());
        QDir::setCurrent(QFileInfo(created).absolutePath());
        // The answer is queued before the command runs, so the file chooser has a path to hand
        // out.
        h.chooser.answers.enqueue(created);
        h.window->newProjectCommand();
        QVERIFY(QFileInfo::exists(created));

        const auto marks = readBookmarks(data.filePath(QStringLiteral("recently-used.xbel")));
        QCOMPARE(marks.size(), std::size_t(2));
        // href() encodes the path as the list does, so the lookup also works for the Japanese file
        // name.
        QVERIFY(marks.count(href(opened)));
        QVERIFY(marks.count(href(created)));
        QCOMPARE(h.prompter.prompts, QStringList());
    }
};

// Q_OBJECT is used in a .cpp file, so the generated moc source has to be included after the class.
QTEST_MAIN(DesktopRecentTest)
#include "test_desktop_recent.moc"
