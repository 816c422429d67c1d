// SPDX-License-Identifier: GPL-3.0-or-later
// A page's earlier versions: what a save records, what it leaves out, and what comes back.
#include "page_history.h"

#include "opened_project.h"
#include "page_file.h"
#include "page_list.h"
#include "page_session.h"
#include "project_database.h"
#include "sqlite_db.h"
#include "text_file.h"
#include "utf8_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

namespace {

// One page "Old" in qph00000.htm, its file holding `text`; the list loaded as the window does.
struct Project : fixture::OpenedProject {
    PageSession session{pages, database};

    bool make(const QByteArray& fileBytes, const char* dropTables = nullptr)
    {
        fixture::ProjectSetup setup;
        setup.htmlCounter = 1;
        setup.pages = {{QStringLiteral("Old"), QStringLiteral("qph00000.htm"), 3}};
        if (!ProjectFolder::make(setup) ||
            !fixture::writeBytes(file(QStringLiteral("qph00000.htm")), fileBytes))
            return false;
        if (dropTables && !fixture::execSql(path, QString::fromLatin1(dropTables)))
            return false;
        if (!open(setup))
            return false;
        pages.select(1);
        return true;
    }
    std::vector<PageVersion> versions()
    {
        auto found = session.versions();
        return found ? *found : std::vector<PageVersion>{};
    }
    QStringList texts()
    {
        QStringList all;
        for (const PageVersion& version : versions())
            all << version.text;
        return all;
    }
};

QByteArray pageBytes(const QString& title, int color, const QString& text)
{
    return encodeCp932(pageFileText(title, color, text));
}

} // namespace

class PageHistoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveRecordsTheVersionItReplaces()
    {
        Project p;
        QVERIFY(p.make(pageBytes("Old", 3, "first")));
        QCOMPARE(p.session.load().text, QStringLiteral("first"));

        QVERIFY(p.session.save({"New", "second", 5}));

        const auto versions = p.versions();
        QCOMPARE(versions.size(), std::size_t(1));
        QCOMPARE(draftOf(versions[0]), (PageDraft{"Old", "first", 3}));
        QVERIFY(QDateTime::fromString(versions[0].savedAt, Qt::ISODate).isValid());
        QCOMPARE(fixture::readBytes(p.folder + "qph00000.htm"), pageBytes("New", 5, "second"));
    }

    void versionsAreNewestFirstAndCapped()
    {
        Project p;
        QVERIFY(p.make(pageBytes("Old", 3, "v0")));
        p.session.load();
        for (int i = 1; i <= kKeptVersions + 3; ++i)
            QVERIFY(p.session.save({"Old", QStringLiteral("v%1").arg(i), 3}));

        const QStringList texts = p.texts();
        QCOMPARE(texts.size(), kKeptVersions);
        QCOMPARE(texts.first(), QStringLiteral("v%1").arg(kKeptVersions + 2));
        QCOMPARE(texts.last(), QStringLiteral("v3"));
        // Stored on top of them: the page's current text.
        const auto stored = p.database.history().versions("qph00000.htm");
        QCOMPARE(stored->size(), std::size_t(kKeptVersions + 1));
        QCOMPARE(stored->front().text, QStringLiteral("v%1").arg(kKeptVersions + 3));
    }

    // The list the window shows names what the full read does, without the texts: the same
    // versions, the saved text left out whatever characters it holds, and each one's length.
    void summariesListWhatTheVersionsHold_data()
    {
        QTest::addColumn<QString>("current");
        QTest::newRow("plain") << QStringLiteral("now");
        QTest::newRow("outside the basic plane") << u8("𠮷と\n𩸽");
    }
    void summariesListWhatTheVersionsHold()
    {
        QFETCH(QString, current);
        Project p;
        QVERIFY(p.make(pageBytes("Old", 3, "v0")));
        p.session.load();
        QVERIFY(p.session.save({"Old", u8("一つ目𠮷"), 3}));
        QVERIFY(p.session.save({"Second", current, 4}));

        const auto summaries = p.session.versionSummaries();
        QVERIFY2(summaries, qPrintable(summaries.error()));
        const std::vector<PageVersion> full = p.versions();
        QCOMPARE(summaries->size(), full.size());
        QCOMPARE(summaries->size(), std::size_t(2));
        for (std::size_t i = 0; i < full.size(); ++i) {
            QCOMPARE(summaries->at(i).id, full[i].id);
            QCOMPARE(summaries->at(i).title, full[i].title);
            QCOMPARE(summaries->at(i).savedAt, full[i].savedAt);
            QCOMPARE(*summaries->at(i).textLength, qsizetype(full[i].text.toUcs4().size()));
            QCOMPARE(p.session.versionToShow(full[i].id).value().text, full[i].text);
        }
    }

    // A save that changes nothing, or brings back what the newest version holds, adds none.
    void identicalVersionsAreNotDoubled_data()
    {
        QTest::addColumn<QStringList>("saves");
        QTest::addColumn<QStringList>("versions");
        QTest::newRow("saved unchanged") << QStringList{"a", "a", "a"} << QStringList{};
        QTest::newRow("changed once") << QStringList{"b", "b"} << QStringList{"a"};
        QTest::newRow("there and back") << QStringList{"b", "a", "b"} << QStringList{"a", "b", "a"};
    }
    void identicalVersionsAreNotDoubled()
    {
        QFETCH(QStringList, saves);
        QFETCH(QStringList, versions);
        Project p;
        QVERIFY(p.make(pageBytes("Old", 3, "a")));
        p.session.load();
        for (const QString& text : saves)
            QVERIFY(p.session.save({"Old", text, 3}));
        std::reverse(versions.begin(), versions.end());
        QCOMPARE(p.texts(), versions);
    }

    // The text an earlier editor session saved is its newest version already: the next
    // session's first save does not record it again.
    void newestRecordedVersionIsNotRecordedTwice()
    {
        Project p;
        QVERIFY(p.make(pageBytes("Old", 3, "a")));
        {
            PageSession before(p.pages, p.database);
            before.load();
            QVERIFY(before.save({"Old", "b", 3}));
        }
        p.session.load();
        QVERIFY(p.session.save({"Old", "c", 3}));
        QCOMPARE(p.texts(), QStringList({"b", "a"}));
        QCOMPARE(p.database.history().versions("qph00000.htm")->size(), std::size_t(3));
    }

    // A record compares with the newest version as stored, whatever took the one it last
    // recorded away or put it back since: a text taken back is recorded again, never skipped.
    void recordComparesWithTheStoredNewest_data()
    {
        QTest::addColumn<QString>("between");
        QTest::addColumn<QStringList>("stored"); // newest first, once "b" is recorded again
        QTest::newRow("nothing") << "nothing" << QStringList{"b", "a"};
        QTest::newRow("newest taken back") << "take back" << QStringList{"b", "a"};
        QTest::newRow("taken back, another in its place")
            << "take back, record c" << QStringList{"b", "c", "a"};
        QTest::newRow("into the bin and back") << "bin" << QStringList{"b", "a"};
    }
    void recordComparesWithTheStoredNewest()
    {
        QFETCH(QString, between);
        QFETCH(QStringList, stored);
        Project p;
        QVERIFY(p.make(pageBytes("Old", 3, "a")));
        HistoryTables& history = p.database.history();
        const QString file = QStringLiteral("qph00000.htm");
        const auto version = [](const char* text) {
            return PageVersion{0, QStringLiteral("2026-12-01T10:00:00"), QStringLiteral("Old"), 3,
                               QString::fromUtf8(text)};
        };
        const auto ids = history.record(file, {version("a"), version("b")});
        QVERIFY(ids && ids->size() == 2);
        if (between.startsWith(QLatin1String("take back")))
            QVERIFY(history.removeVersion(ids->back()));
        if (between.endsWith(QLatin1String("record c")))
            QVERIFY(history.record(file, {version("c")}));
        if (between == QLatin1String("bin")) {
            BinEntry entry{0, QStringLiteral("2026-12-01T11:00:00"), 1, p.pages.row(1), {}};
            const auto binned = history.addToBin(entry);
            QVERIFY(binned);
            entry.id = *binned;
            QVERIFY(history.restoreFromBin(entry, file));
        }

        QVERIFY(history.record(file, {version("b")}));

        const auto kept = history.versions(file);
        QVERIFY(kept);
        QStringList texts;
        for (const PageVersion& one : *kept)
            texts << one.text;
        QCOMPARE(texts, stored);
    }

    // Line breaks, a no-break space and characters outside Shift_JIS come back exactly.
    void versionGivesBackTheExactText()
    {
        const QString text = u8("一行目\n\u00a0二行目\u00a0\n𠮷野家と☃\n\n");
        QByteArray file = pageBytes("Old", 3, text);
        QVERIFY(file.contains("\r\n"));
        Project p;
        QVERIFY(p.make(file));
        const PageDraft shown = p.session.load();
        QCOMPARE(shown.text, text);
        QVERIFY(p.session.save({"Old", "replaced", 3}));

        const auto versions = p.versions();
        QCOMPARE(versions.size(), std::size_t(1));
        QCOMPARE(draftOf(versions[0]), shown);
        // Saved again, the version makes the very bytes the page had.
        QVERIFY(p.session.save(draftOf(versions[0])));
        QCOMPARE(fixture::readBytes(p.folder + "qph00000.htm"), file);
    }

    // New pages and pages never shown replace nothing worth keeping.
    void nothingRecordedWithoutAnEarlierText()
    {
        Project p;
        QVERIFY(p.make(QByteArray()));
        p.session.load(); // the file holds no text
        QVERIFY(p.session.save({"Old", "a", 3}));
        QCOMPARE(p.texts(), QStringList());

        p.pages.select(0);
        QVERIFY(p.session.save({"New", "n1", 1}));
        QVERIFY(p.session.save({"New", "n2", 1}));
        QCOMPARE(p.pages.row(1).fileName, QStringLiteral("qph00001.htm"));
        QCOMPARE(p.texts(), QStringList({"n1"}));
    }

    // A project from before the history opens and saves; its first version adds the tables
    // exactly as the template defines them.
    void oldProjectGainsTheTablesAtItsFirstVersion()
    {
        Project p;
        QVERIFY(p.make(pageBytes("Old", 3, "a"), "DROP TABLE t_PageVersion; DROP TABLE t_Bin"));
        QVERIFY(!p.database.history().exist());
        p.session.load();
        QCOMPARE(p.texts(), QStringList());
        QVERIFY(!p.database.history().exist()); // reading adds nothing
        QVERIFY(p.session.save({"Old", "a", 3}));
        QVERIFY(!p.database.history().exist()); // nothing replaced, nothing recorded first

        QCoreApplication::processEvents(); // the saved text becomes the first version
        QVERIFY(p.database.history().exist());
        QCOMPARE(p.texts(), QStringList());
        QVERIFY(p.session.save({"Old", "b", 3}));
        QCOMPARE(p.texts(), QStringList({"a"}));
        p.database.close();
        QCOMPARE(schemaOf(p.path), schemaOf(fixture::templatePath()));
    }

    // A page file that cannot be written takes its version back with it.
    void failedWriteRecordsNoVersion()
    {
        Project p;
        QVERIFY(p.make(pageBytes("Old", 3, "a")));
        p.session.load();
        QVERIFY(QFile::remove(p.folder + "qph00000.htm"));
        QVERIFY(QDir().mkpath(p.folder + "qph00000.htm")); // a folder takes the file's place
        QVERIFY(!p.session.save({"Old", "b", 3}));
        QCOMPARE(p.texts(), QStringList());
    }

private:
    static QStringList schemaOf(const QString& path)
    {
        Database db;
        if (!db.openExclusive(path))
            return {};
        Statement query(db, "SELECT sql FROM sqlite_master WHERE name IN "
                            "('t_PageVersion', 't_Bin') ORDER BY name");
        QStringList sql;
        while (query.step())
            sql << query.text(0).simplified();
        return sql;
    }
};

QTEST_GUILESS_MAIN(PageHistoryTest)
#include "test_page_history.moc"
