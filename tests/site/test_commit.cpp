// SPDX-License-Identifier: GPL-3.0-or-later
#include "commit.h"

#include "project_database.h"
#include "project_fixture.h"
#include "sqlite_db.h"

#include <QDateTime>
#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace pkp;

namespace {

// Checks what committing the main page window does to a project: which fields are refused, what
// reaches the database, and whether index.htm is written. Each test starts from a fresh project
// holding a single page, commits a state built by the helpers here, then reads the result back
// through ProjectDatabase or by direct SQL. The folder is shared by all tests, so the set-up
// before each one clears what the last left behind. A commit reports in separate parts, and the
// tests keep them apart: accepted for the fields, stored for the database, indexed for the page
// file.
MainPageState stateWith(std::vector<PageRow> pages)
{
    MainPageState state;
    // The outer spaces are deliberate: they show whether a text was trimmed on its way.
    state.mainTitle = QStringLiteral("  私のサイト ");
    state.backName = QStringLiteral("ホーム");
    state.backUrl = QStringLiteral("http://example.jp/");
    state.color = 3;
    state.editLinkPosition = 2;
    state.pages = std::move(pages);
    return state;
}

// The colours 1, 4 and 7 all differ, so a colour that ended up on the wrong page would be noticed.
std::vector<PageRow> alphaBetaGamma()
{
    return {{QStringLiteral("Alpha"), QStringLiteral("qph00000.htm"), 1},
            {QStringLiteral("Beta"), QStringLiteral("qph00001.htm"), 4},
            {QStringLiteral("Gamma"), QStringLiteral("qph00002.htm"), 7}};
}

// Reads the page table past ProjectDatabase, so the stored sorting keys are visible too. Each row
// becomes one string, such as 2|Beta|qph00001.htm|4. A file that can't be opened gives an empty
// list, just as an empty table does.
QStringList bodyRows(const QString& path)
{
    Database db;
    if (!db.openForCreate(path))
        return {};
    // Key order is what the format promises; the engine's row order is its own affair.
    Statement query(db, "SELECT SortingKey, SubTitle, FileName, Color FROM t_Body "
                        "ORDER BY SortingKey, rowid");
    QStringList rows;
    while (query.step())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(query.integer(0, -1))
                    .arg(query.text(1), query.text(2))
                    .arg(query.integer(3, -1));
    return rows;
}

} // namespace

class CommitTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString project_;

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row.
    void init()
    {
        project_ = dir_.filePath(QStringLiteral("site.qph"));
        // The name may be held by a file or, after failedIndexWriteIsReported, by a folder. Each
        // call removes one kind and does nothing to the other.
        QFile::remove(dir_.filePath(QStringLiteral("index.htm")));
        QDir(dir_.path()).rmdir(QStringLiteral("index.htm"));
        fixture::ProjectSetup setup;
        // Differs from the version a commit writes, so the tests can tell whether the main record
        // was rewritten.
        setup.aplVersion = double(1.3f);
        setup.pages = {{QStringLiteral("Old"), QStringLiteral("qph00009.htm"), 2}};
        QVERIFY(fixture::makeProject(project_, setup));
    }

    // The first two rows each have two bad fields and expect the message for the earlier one,
    // which fixes the order of checking: title, name, URL.
    void refusesTheFirstInvalidFieldOnly_data()
    {
        QTest::addColumn<QString>("mainTitle");
        QTest::addColumn<QString>("backName");
        QTest::addColumn<QString>("backUrl");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("title and name") << "a<b"
                                        << "x,y"
                                        << ""
                                        << "メインタイトルに無効な文字\",<>等が使用されています";
        QTest::newRow("name") << "ok"
                              << "x,y"
                              << "\""
                              << "戻り先名称に無効な文字\",<>等が使用されています";
        QTest::newRow("url") << "ok"
                             << "ok"
                             << "http://a/?q=\"1\""
                             << "戻り先ＵＲＬに無効な文字\",<>等が使用されています";
    }
    void refusesTheFirstInvalidFieldOnly()
    {
        QFETCH(QString, mainTitle);
        QFETCH(QString, backName);
        QFETCH(QString, backUrl);
        QFETCH(QString, refusal);
        const QByteArray before = fixture::readBytes(project_);
        ProjectDatabase db;
        QVERIFY(db.open(project_));
        MainPageState state = stateWith(alphaBetaGamma());
        state.mainTitle = mainTitle;
        state.backName = backName;
        state.backUrl = backUrl;
        const CommitResult result = commitMainPage(&db, state, true);
        QVERIFY(!result.accepted());
        QCOMPARE(result.refusal, refusal);
        // Closed first, so that the file is compared in its final state with nothing still
        // pending.
        db.close();
        QCOMPARE(fixture::readBytes(project_), before);
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("index.htm"))));
    }

    void storesTheWindowAndRewritesThePageTable()
    {
        ProjectDatabase db;
        QVERIFY(db.open(project_));
        const CommitResult result = commitMainPage(&db, stateWith(alphaBetaGamma()), true);
        QVERIFY(result.accepted());
        QVERIFY(result.stored);
        QVERIFY(result.indexed);
        // The trimmed text is handed back to the caller, while the record below still holds the
        // text as it was passed in.
        QCOMPARE(result.trimmed.mainTitle, QStringLiteral("私のサイト"));

        const MainRecord record = *db.readMainRecord();
        // A float widened to double is about 1.24000001, which is not the double 1.24. QCOMPARE
        // would tell the two apart, so the expected value takes the same route.
        QCOMPARE(record.aplVersion, double(1.24f));
        QCOMPARE(record.mainTitle,
                 QStringLiteral("  私のサイト ")); // trimmed only from the next commit on
        QCOMPARE(record.color, 3);
        QCOMPARE(record.editLinkPosition, 2);
        // The time of the commit can't be known in advance, so just its form is checked.
        QVERIFY(QDateTime::fromString(record.updateDate, Qt::ISODate).isValid());
        QCOMPARE(db.readPages().value(), alphaBetaGamma());
        db.close();
        // Keys are numbered from 1 in list order, and the row Old of the initial project is gone.
        QCOMPARE(bodyRows(project_), (QStringList{"1|Alpha|qph00000.htm|1", "2|Beta|qph00001.htm|4",
                                                  "3|Gamma|qph00002.htm|7"}));
        QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("index.htm"))));
    }

    void movedPageIsStoredInItsNewPlace()
    {
        ProjectDatabase db;
        QVERIFY(db.open(project_));
        QVERIFY(commitMainPage(&db, stateWith(alphaBetaGamma()), true).accepted());
        auto pages = alphaBetaGamma();
        // Makes the third element the first: Alpha, Beta, Gamma becomes Gamma, Alpha, Beta. File
        // name and colour travel with the title, while the keys are dealt out anew.
        std::rotate(pages.begin(), pages.begin() + 2, pages.end());
        QVERIFY(commitMainPage(&db, stateWith(pages), true).accepted());
        db.close();
        QCOMPARE(bodyRows(project_),
                 (QStringList{"1|Gamma|qph00002.htm|7", "2|Alpha|qph00000.htm|1",
                              "3|Beta|qph00001.htm|4"}));
    }

    // A commit without pages is valid and must remove the initial row Old, not be taken as nothing
    // to do.
    void rowZeroAloneEmptiesThePageTable()
    {
        ProjectDatabase db;
        QVERIFY(db.open(project_));
        QVERIFY(commitMainPage(&db, stateWith({}), true).accepted());
        db.close();
        QVERIFY(bodyRows(project_).isEmpty());
    }

    void noAlignmentMarkedKeepsTheStoredOne()
    {
        ProjectDatabase db;
        QVERIFY(db.open(project_));
        MainPageState state = stateWith({});
        state.editLinkPosition = 3;
        QVERIFY(commitMainPage(&db, state, true).accepted());
        // Zero stands for no alignment marked. Storing it would lose the 3 from the commit before.
        state.editLinkPosition = 0;
        QVERIFY(commitMainPage(&db, state, true).accepted());
        QCOMPARE(db.readMainRecord()->editLinkPosition, 3);
    }

    void beforeAnyProjectNothingIsStoredOrTrimmed()
    {
        const QByteArray before = fixture::readBytes(project_);
        // With no database and the last argument false, the commit is accepted but hands the title
        // back with its spaces.
        const CommitResult result = commitMainPage(nullptr, stateWith(alphaBetaGamma()), false);
        QVERIFY(result.accepted());
        QCOMPARE(result.trimmed.mainTitle, QStringLiteral("  私のサイト "));
        QCOMPARE(fixture::readBytes(project_), before);
    }

    void closedProjectIsTrimmedButNothingWritten()
    {
        ProjectDatabase db; // never opened: an open that failed or was declined
        // The last argument is true here, and that alone brings the trimming; storing also needs
        // an open database.
        const CommitResult result = commitMainPage(&db, stateWith(alphaBetaGamma()), true);
        QVERIFY(result.accepted());
        QCOMPARE(result.trimmed.mainTitle, QStringLiteral("私のサイト"));
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("index.htm"))));
    }

    // A store that fails half way leaves the previous commit whole and says why.
    void failedStoreKeepsThePreviousCommit()
    {
        // Alpha and Beta meet the condition and Gamma does not, so it is the last of the three
        // pages that is refused.
        QVERIFY(fixture::refuseWritesUnless(project_, "t_Body",
                                            QStringLiteral("SubTitle IS NOT 'Gamma'"),
                                            QStringLiteral("disk I/O error")));
        // Read after the refusal is set up, so that whatever this changes in the file is not
        // blamed on the commit.
        const QByteArray before = fixture::readBytes(project_);
        ProjectDatabase db;
        QVERIFY(db.open(project_));
        const CommitResult result = commitMainPage(&db, stateWith(alphaBetaGamma()), true);
        // Accepted speaks for the fields alone; the failure to store is reported in its own
        // result.
        QVERIFY(result.accepted());
        QVERIFY2(result.stored.error().contains(QStringLiteral("disk I/O error")),
                 qPrintable(result.stored.error()));
        // Checked on the connection that failed, which must already show the old state before it
        // is closed.
        QCOMPARE(db.readPages().value(), (std::vector<PageRow>{{"Old", "qph00009.htm", 2}}));
        QCOMPARE(db.readMainRecord()->aplVersion, double(1.3f));
        db.close();
        QCOMPARE(fixture::readBytes(project_), before);
    }

    void failedIndexWriteIsReported()
    {
        ProjectDatabase db;
        // The project opens normally; the obstacle concerns index.htm alone.
        QVERIFY(db.open(project_));
        // A folder in its place cannot be replaced by index.htm.
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("index.htm")));
        const CommitResult result = commitMainPage(&db, stateWith(alphaBetaGamma()), true);
        QVERIFY(result.accepted());
        // The database part stands even though the page file could not be written.
        QVERIFY(result.stored);
        QVERIFY(!result.indexed);
    }
};

QTEST_GUILESS_MAIN(CommitTest)
#include "test_commit.moc"
