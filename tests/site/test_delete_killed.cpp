// SPDX-License-Identifier: GPL-3.0-or-later
// A delete killed at any point leaves every page listed with its file, or in the bin.
#include "commit.h"
#include "killed_child.h"
#include "page_bin.h"
#include "page_file.h"
#include "page_list.h"
#include "project_database.h"
#include "project_fixture.h"
#include "text_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace pkp;

namespace {

// Deletes pages in a child process, kills it after random delays and inspects the project left
// behind. main() plays both roles: with the environment variable set it deletes pages from the
// project named there, otherwise it runs the tests. initTestCase builds one master project, and
// each run works on its own copy. The first run is given -1 instead of a delay, and its duration
// bounds the random delays of the later ones. After each run checkNoPageLost reopens the project
// and compares the pages with pageBytes.
constexpr int kPages = 30;
constexpr const char* kChildVariable = "POKOPE_DELETING_CHILD";

QByteArray pageBytes(int i)
{
    // The result depends on i alone, so the setup and the later check compute the same bytes.
    // Title and colour follow the formula of initTestCase: page 8 is ページ8 with colour 8 % 7 + 1 =
    // 2.
    return encodeCp932(pageFileText(QStringLiteral("ページ%1").arg(i), i % 7 + 1,
                                    QStringLiteral("%1 番目のページの本文\n").arg(i).repeated(20)));
}

// As the child: deletes the pages one after another from the top, as the window's 削除 does.
int deleteEveryPage(const QString& path)
{
    ProjectDatabase database;
    if (!database.open(path))
        return 2;
    auto pages = database.readPages();
    if (!pages)
        return 3;
    PageList list;
    list.reset(pageFileName(kPages), *pages);
    const MainPageState fields;
    // Holds list by reference and calls pageRows() when it runs, so each commit takes the rows as
    // they stand at that moment.
    const CommitRunner commit = [&](const std::function<Result<void>()>& alongside) {
        return commitMainPage(&database, fields, list.pageRows(), true, alongside);
    };
    // Row 1 goes each time until count() falls to one, so row 0 is never passed to the delete.
    while (list.count() > 1) {
        const auto deleted = deletePageIntoBin(database, list, 1, commit);
        if (!deleted || !deleted->stored)
            return 4;
    }
    return 0;
}

} // namespace

class DeleteKilledTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString master_;

    // A copy of the master project with all its page files, in a folder of its own.
    QString freshProject(int round)
    {
        const QString folder = dir_.filePath(QStringLiteral("round%1/").arg(round));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("site.qph");
        // QFile::copy does not overwrite, so a round number used twice would give an empty path.
        if (!QFile::copy(master_, path))
            return {};
        for (int i = 0; i < kPages; ++i)
            fixture::writeBytes(folder + pageFileName(i), pageBytes(i));
        return path;
    }

    // Every page is listed with its own file whole, or in the bin with the same bytes.
    static void checkNoPageLost(const QString& path)
    {
        const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
        ProjectDatabase database;
        QVERIFY(database.open(path));
        const auto listed = database.readPages();
        const auto bin = database.history().binEntries();
        QVERIFY(listed && bin);
        for (int i = 0; i < kPages; ++i) {
            const QString name = pageFileName(i);
            const bool isListed =
                std::any_of(listed->begin(), listed->end(),
                            [&](const PageRow& row) { return row.fileName == name; });
            const auto binned = std::find_if(bin->begin(), bin->end(), [&](const BinEntry& entry) {
                return entry.row.fileName == name;
            });
            // A page found in both places fails just as one found in neither.
            QVERIFY2(isListed != (binned != bin->end()), qPrintable(name));
            if (isListed)
                QCOMPARE(fixture::readBytes(folder + name), pageBytes(i));
            else
                QCOMPARE(binned->fileBytes, pageBytes(i));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        master_ = dir_.filePath(QStringLiteral("master.qph"));
        fixture::ProjectSetup setup;
        setup.htmlCounter = kPages;
        for (int i = 0; i < kPages; ++i)
            setup.pages.push_back({QStringLiteral("ページ%1").arg(i), pageFileName(i), i % 7 + 1});
        QVERIFY(fixture::makeProject(master_, setup));
    }

    void killedAnywhereLosesNoPage()
    {
        const QString whole = freshProject(0);
        const qint64 duration = fixture::runChild(kChildVariable, whole, -1);
        QVERIFY2(duration > 0, "the child could not delete every page");
        checkNoPageLost(whole);

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        constexpr int kRounds = 25;
        for (int round = 1; round <= kRounds; ++round) {
            const QString path = freshProject(round);
            QVERIFY(!path.isEmpty());
            // bounded() excludes its upper limit; the + 1 lets the delay reach the full duration,
            // so 400 ms gives 0 to 400.
            const int delay = random.bounded(int(duration) + 1);
            QVERIFY(fixture::runChild(kChildVariable, path, delay) >= 0);
            checkNoPageLost(path);
            // A failed check inside checkNoPageLost returns from that function alone, so the round
            // has to ask for the failure itself, and it prints the seed before stopping.
            if (QTest::currentTestFailed())
                qWarning("round %d killed after %d ms, seed %u", round, delay, seed);
            QVERIFY(!QTest::currentTestFailed());
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Decided before the test object exists, so the child neither runs tests nor creates their
    // temporary folder.
    const QByteArray child = qgetenv(kChildVariable);
    if (!child.isEmpty())
        return deleteEveryPage(QString::fromLocal8Bit(child));
    DeleteKilledTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_delete_killed.moc"
