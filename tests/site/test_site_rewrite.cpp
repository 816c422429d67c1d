// SPDX-License-Identifier: GPL-3.0-or-later
// Changing the site settings rewrites every file's head: each file is replaced whole, the page
// texts stay exactly, and a rewrite stopped or killed part way is finished by the next run.
#include "index_page.h"
#include "killed_child.h"
#include "new_project.h"
#include "page_file.h"
#include "project_database.h"
#include "project_fixture.h"
#include "site_rewrite.h"
#include "site_settings.h"
#include "text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

namespace {

// Rewrites the heads of a generated 40-page site and compares the files byte for byte with bytes
// computed afresh. Page rows and texts depend on the page number alone, so a test can rebuild the
// old or new form of a file without having saved it. A site is built with the settings off, the
// new settings are stored in the project, and then rewriteSiteHeads gets the database and the
// rows. The program is also its own child: when an environment variable names a project, main
// rewrites it instead of testing, so the rewrite can be killed from outside.
constexpr int kPages = 40;
// Its value is the path of the project to rewrite. main treats a non-empty value as the order to
// act as the child.
constexpr const char* kChildVariable = "POKOPE_REWRITING_CHILD";
const PageHead kAllOn{true, true, true};

// Colours run from 1 to 7 and start again: page 6 gets 7 and page 7 gets 1. The title mixes
// full-width and half-width katakana, so the encoding to code page 932 meets both.
PageRow rowOf(int i)
{
    return {QStringLiteral("ページ%1 ｶﾀｶﾅ").arg(i), pageFileName(i), i % 7 + 1};
}

// One to five copies, so files differ in length: page 3 has four, page 5 has one again. The link
// puts real markup into the text, which has to come back unchanged.
QString textOf(int i)
{
    return QStringLiteral("%1 番目のページの本文です。\n<a href=\"x\">リンク</a>\n")
        .arg(i)
        .repeated(i % 5 + 1);
}

// Builds the expected file from the row and the text without reading the disk. makeSite writes
// these same bytes, so a difference found later comes from the rewrite.
QByteArray pageBytes(int i, const PageHead& head)
{
    const PageRow row = rowOf(i);
    return encodeCp932(pageFileText(row.title, row.color, textOf(i), head));
}

std::vector<PageRow> allRows()
{
    std::vector<PageRow> rows;
    for (int i = 0; i < kPages; ++i)
        rows.push_back(rowOf(i));
    return rows;
}

// makeSite does not hand these values to the project setup; they go into index.htm. The index
// expected after a rewrite is built from them again.
MainPageState indexFields()
{
    MainPageState fields;
    fields.mainTitle = QStringLiteral("わたしのサイト");
    fields.backUrl = QStringLiteral("http://example.jp/");
    fields.backName = QStringLiteral("ホーム");
    return fields;
}

// Lists all 40 rows whatever the disk holds, so a page whose file was removed still has its place
// in the expected index.
QByteArray indexBytes(const PageHead& head)
{
    const std::vector<PageRow> rows = allRows();
    return indexPageBytes(indexFields(), rows, head);
}

// A project whose files were all written with the settings off.
QString makeSite(const QString& folder)
{
    // The folder must end in a slash, because file names are appended to it directly. It is
    // created here since the temporary directory supplies just its own root.
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("site.qph");
    fixture::ProjectSetup setup;
    // Pages 0 to 39 are in use, so the counter stands one past the highest number.
    setup.htmlCounter = kPages;
    setup.pages = allRows();
    if (!fixture::makeProject(path, setup))
        return {};
    for (int i = 0; i < kPages; ++i)
        fixture::writeBytes(folder + pageFileName(i), pageBytes(i, {}));
    fixture::writeBytes(folder + QStringLiteral("index.htm"), indexBytes({}));
    return path;
}

// As the child: turns every setting on and rewrites the site, as OK in the dialog does.
int rewriteEverything(const QString& path)
{
    ProjectDatabase database;
    // Each exit code names the step that failed: 2 opening or storing, 3 reading the rows, 4 the
    // rewrite. The settings are stored before any file is replaced, so a kill during the rewrite
    // leaves a project that knows its new settings.
    if (!database.open(path) || !storeSiteHead(database, kAllOn))
        return 2;
    const auto rows = database.readPages();
    if (!rows)
        return 3;
    const auto done = rewriteSiteHeads(database, *rows);
    // No progress callback is passed, so nothing asks this run to stop, and an end other than Done
    // counts as a failure. The condition covers both tests before the choice: a failed result is
    // never dereferenced.
    return done && *done == RewriteEnd::Done ? 0 : 4;
}

} // namespace

class SiteRewriteTest : public QObject {
    Q_OBJECT
private:
    // Shared by the tests, which each build in a subfolder of their own, so files left by one do
    // not reach another.
    QTemporaryDir dir_;

    // Each file is the old or the new one whole; with `allNew` only new ones.
    static void checkFiles(const QString& folder, bool allNew)
    {
        for (int i = 0; i < kPages; ++i) {
            const QByteArray bytes = fixture::readBytes(folder + pageFileName(i));
            // A file that is not the new one must equal the old one to the last byte. A truncated
            // file, or a new head on an old rest, matches neither and fails.
            if (bytes != pageBytes(i, kAllOn)) {
                QVERIFY2(!allNew, qPrintable(pageFileName(i)));
                QVERIFY2(bytes == pageBytes(i, {}), qPrintable(pageFileName(i)));
            }
            QCOMPARE(readPageText(folder, pageFileName(i)), textOf(i));
        }
        const QByteArray index = fixture::readBytes(folder + QStringLiteral("index.htm"));
        QVERIFY(index == indexBytes(kAllOn) || (!allNew && index == indexBytes({})));
    }

    // Opening finds the rewrite unfinished when the files may lag, and finishing it helps.
    static void finishAsTheNextOpenDoes(const QString& path)
    {
        // Covers each point at which the child may have died: before the settings were stored,
        // during the rewrite, or after it ended. In the last case nothing is pending and the
        // rewrite is skipped.
        ProjectDatabase database;
        QVERIFY(database.open(path));
        if (siteHeadOf(database) != kAllOn)
            QVERIFY(storeSiteHead(database, kAllOn)); // killed before the settings were stored
        if (headRewritePending(database)) {
            const auto rows = database.readPages();
            QVERIFY(rows);
            const auto done = rewriteSiteHeads(database, *rows);
            QVERIFY2(done, qPrintable(done.error()));
            QVERIFY(*done == RewriteEnd::Done);
        }
        QVERIFY(!headRewritePending(database));
    }

private Q_SLOTS:
    void everyFileGetsTheNewHead()
    {
        const QString folder = dir_.filePath(QStringLiteral("every/"));
        const QString path = makeSite(folder);
        QVERIFY(QFile::remove(folder + pageFileName(7))); // a page whose file went missing
        ProjectDatabase database;
        QVERIFY(database.open(path));
        QVERIFY(!headRewritePending(database));
        QVERIFY(storeSiteHead(database, kAllOn));
        // Storing alone marks the rewrite as pending, before a single file has changed. A program
        // that dies right here is therefore still noticed at the next open.
        QVERIFY(headRewritePending(database));

        // The total is 41 steps, 40 pages and the index. With another total the callback would
        // answer false, which asks for a stop, and the check for Done would fail.
        int asked = 0;
        const auto done = rewriteSiteHeads(database, allRows(), [&](int step, int total) {
            asked = step;
            return total == kPages + 1;
        });

        QVERIFY2(done, qPrintable(done.error()));
        QVERIFY(*done == RewriteEnd::Done);
        // The count reaches 41 although page 7 has no file: a missing page still takes its step,
        // and the next check shows it is not created.
        QCOMPARE(asked, kPages + 1);
        QVERIFY(!QFile::exists(folder + pageFileName(7)));
        for (int i = 0; i < kPages; ++i) {
            if (i != 7)
                QCOMPARE(fixture::readBytes(folder + pageFileName(i)), pageBytes(i, kAllOn));
        }
        QCOMPARE(fixture::readBytes(folder + QStringLiteral("index.htm")), indexBytes(kAllOn));
        QVERIFY(!headRewritePending(database));
        // Reopening shows that the settings and the finished state are in the project file and not
        // just in this object.
        database.close();
        QVERIFY(database.open(path));
        QCOMPARE(siteHeadOf(database), kAllOn);
        QVERIFY(!headRewritePending(database));

        // And back: every file as the program always wrote it.
        QVERIFY(storeSiteHead(database, PageHead{}));
        QVERIFY(rewriteSiteHeads(database, allRows()));
        for (int i = 0; i < kPages; ++i) {
            if (i != 7)
                QCOMPARE(fixture::readBytes(folder + pageFileName(i)), pageBytes(i, {}));
        }
        QCOMPARE(fixture::readBytes(folder + QStringLiteral("index.htm")), indexBytes({}));
    }

    // Files the program did not lay out: a page with markers is written as a save would write
    // it; anything else stays as it is, and nothing outside the folder is touched.
    void filesOfOtherMakes()
    {
        const QString folder = dir_.filePath(QStringLiteral("others/"));
        const QString path = makeSite(folder);
        const QByteArray handMade = "<!DOCTYPE html>\r\n<html><head><title>x</title></head>\r\n"
                                    "<body>\r\n<!q_pkphtm s>\r\n手で書いた本文<!q_pkphtm e>\r\n";
        QVERIFY(fixture::writeBytes(folder + pageFileName(1),
                                    encodeCp932(QString::fromUtf8(handMade))));
        const QByteArray noMarkers = "<html><body>自分で書いたページ</body></html>";
        QVERIFY(fixture::writeBytes(folder + pageFileName(2), noMarkers));
        // The target holds a regular page 3 in the old form, which would be rewritten if it lay in
        // the folder. Being reached through a link is what must keep it unchanged.
        const QString outside = dir_.filePath(QStringLiteral("outside.htm"));
        QVERIFY(fixture::writeBytes(outside, pageBytes(3, {})));
        // QFile::link does not replace an existing file, so the page has to go first.
        QVERIFY(QFile::remove(folder + pageFileName(3)));
        QVERIFY(QFile::link(outside, folder + pageFileName(3)));
        ProjectDatabase database;
        QVERIFY(database.open(path));
        QVERIFY(storeSiteHead(database, kAllOn));

        const auto done = rewriteSiteHeads(database, allRows());

        QVERIFY2(done, qPrintable(done.error()));
        // The title and colour come from the project's row and the text from between the markers;
        // the hand-made head with its title x is dropped.
        const PageRow row = rowOf(1);
        QCOMPARE(fixture::readBytes(folder + pageFileName(1)),
                 encodeCp932(
                     pageFileText(row.title, row.color, QStringLiteral("手で書いた本文"), kAllOn)));
        QCOMPARE(fixture::readBytes(folder + pageFileName(2)), noMarkers);
        QVERIFY(QFileInfo(folder + pageFileName(3)).isSymLink());
        QCOMPARE(fixture::readBytes(outside), pageBytes(3, {}));
        // An ordinary page after the three odd ones shows that the run carried on past them.
        QCOMPARE(fixture::readBytes(folder + pageFileName(4)), pageBytes(4, kAllOn));
    }

    void stoppedPartWayIsFinishedByTheNextOpen()
    {
        const QString folder = dir_.filePath(QStringLiteral("stopped/"));
        const QString path = makeSite(folder);
        {
            // The inner block closes the project before finishAsTheNextOpenDoes opens it again.
            ProjectDatabase database;
            QVERIFY(database.open(path));
            QVERIFY(storeSiteHead(database, kAllOn));
            const auto done =
                rewriteSiteHeads(database, allRows(), [](int step, int) { return step < 12; });
            // Being stopped is not an error: the result holds a value, and that value is Stopped.
            // The callback refuses step 12, by which time pages 0 to 11 are done.
            QVERIFY(done);
            QVERIFY(*done == RewriteEnd::Stopped);
        }
        for (int i = 0; i < kPages; ++i)
            QCOMPARE(fixture::readBytes(folder + pageFileName(i)),
                     pageBytes(i, i < 12 ? kAllOn : PageHead{}));
        checkFiles(folder, false);
        finishAsTheNextOpenDoes(path);
        checkFiles(folder, true);
    }

    void killedAnywhereLeavesNoMixedFile()
    {
        const QString whole = makeSite(dir_.filePath(QStringLiteral("kill0/")));
        // A run with delay -1 goes to its end and gives the time a full rewrite takes, which sets
        // the range for the kills below.
        const qint64 duration = fixture::runChild(kChildVariable, whole, -1);
        QVERIFY2(duration > 0, "the child could not rewrite the site");
        checkFiles(QFileInfo(whole).absolutePath() + QLatin1Char('/'), true);

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        constexpr int kRounds = 20;
        for (int round = 1; round <= kRounds; ++round) {
            const QString folder = dir_.filePath(QStringLiteral("kill%1/").arg(round));
            const QString path = makeSite(folder);
            QVERIFY(!path.isEmpty());
            // The upper bound of bounded is exclusive, hence the + 1: a duration of 80 gives
            // delays from 0 to 80 ms, so a kill may come at once or about when the child ends.
            const int delay = random.bounded(int(duration) + 1);
            QVERIFY(fixture::runChild(kChildVariable, path, delay) >= 0);
            checkFiles(folder, false);
            finishAsTheNextOpenDoes(path);
            checkFiles(folder, true);
            // A failed check inside the helpers returns from the helper alone, so the loop has to
            // ask for the result itself. The warning comes before the QVERIFY that leaves the
            // test, or the delay and seed would be lost.
            if (QTest::currentTestFailed())
                qWarning("round %d killed after %d ms, seed %u", round, delay, seed);
            QVERIFY(!QTest::currentTestFailed());
        }
    }

    void newProjectsStartReadableOnPhones()
    {
        const QString folder = dir_.filePath(QStringLiteral("new/"));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("site.qph");
        QVERIFY(copyTemplateTo(fixture::templatePath(), path));
        ProjectDatabase database;
        QVERIFY(openNewProject(database, path, folder));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(siteHeadOf(database), (PageHead{true, true, false}));
        QVERIFY(!headRewritePending(database));
    }

    // The user's own robots.txt is never written over or removed.
    void robotsFile_data()
    {
        QTest::addColumn<QByteArray>("before"); // "-" none, "@" a link out of the folder
        QTest::addColumn<bool>("wanted");
        // Kept as int, so the enum needs no registration as a Qt meta type to serve as a test
        // column.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("after");
        const QByteArray ours = robotsFileContent();
        const QByteArray theirs = "User-agent: *\nDisallow: /private/\n";
        using R = RobotsFile;
        QTest::newRow("none, wanted") << QByteArray("-") << true << int(R::Written) << ours;
        QTest::newRow("none, not wanted")
            << QByteArray("-") << false << int(R::Unchanged) << QByteArray("-");
        QTest::newRow("ours, wanted") << ours << true << int(R::Unchanged) << ours;
        QTest::newRow("ours, not wanted") << ours << false << int(R::Removed) << QByteArray("-");
        // A foreign file is reported as TheirsLeft when ours was wanted and could not be put
        // there. When none is wanted the outcome is Unchanged, as nothing stood in the way.
        QTest::newRow("theirs, wanted") << theirs << true << int(R::TheirsLeft) << theirs;
        QTest::newRow("theirs, not wanted") << theirs << false << int(R::Unchanged) << theirs;
        // A file counts as ours by its whole content, so one added line is enough to protect it
        // from removal.
        QTest::newRow("ours plus a line") << ours + "Allow: /\n"
                                          << false << int(R::Unchanged) << ours + "Allow: /\n";
        QTest::newRow("a link, wanted")
            << QByteArray("@") << true << int(R::TheirsLeft) << QByteArray("@");
        QTest::newRow("a link, not wanted")
            << QByteArray("@") << false << int(R::Unchanged) << QByteArray("@");
    }
    void robotsFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, wanted);
        QFETCH(int, outcome);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/site/");
        QDir().mkpath(folder);
        const QString robots = folder + QStringLiteral("robots.txt");
        const QString outside = dir.filePath(QStringLiteral("elsewhere.txt"));
        // The link's target has exactly our content. The link rows would otherwise end as
        // Unchanged and Removed, so they show that the link itself decides.
        QVERIFY(fixture::writeBytes(outside, robotsFileContent()));
        if (before == "@")
            QVERIFY(QFile::link(outside, robots));
        else if (before != "-")
            QVERIFY(fixture::writeBytes(robots, before));

        const Result<RobotsFile> done = updateRobotsFile(folder, wanted);

        QVERIFY2(done, qPrintable(done.error()));
        QCOMPARE(int(*done), outcome);
        if (after == "-")
            QVERIFY(!QFileInfo::exists(robots));
        else if (after == "@")
            QVERIFY(QFileInfo(robots).isSymLink());
        else
            QCOMPARE(fixture::readBytes(robots), after);
        QCOMPARE(fixture::readBytes(outside), robotsFileContent());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Read before the test object exists, so the child never starts the tests, which would start
    // children in turn.
    const QByteArray child = qgetenv(kChildVariable);
    if (!child.isEmpty())
        return rewriteEverything(QString::fromLocal8Bit(child));
    SiteRewriteTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_site_rewrite.moc"
