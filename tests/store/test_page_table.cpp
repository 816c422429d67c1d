// SPDX-License-Identifier: GPL-3.0-or-later
// What a commit writes to t_Body for each kind of change, and that the rows always come out
// as a full rewrite stores them.
#include "page_table.h"
#include "project_database.h"

#include "project_fixture.h"
#include "store_messages.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace pkp;

// Qt Test keeps its table columns as QVariant values, so the vector type has to be declared to the
// meta-type system before addColumn() and QFETCH can use it. The macro must stand outside any
// namespace.
Q_DECLARE_METATYPE(std::vector<pkp::PageRow>)

namespace {

// The number settles all three values: page(6) is "頁6", qph00006.htm and colour 1 + 6 % 7 = 7, and
// page(7) is back at colour 1. A given title replaces only the title, so the file name still tells
// the rows apart.
PageRow page(int i, const char* title = nullptr)
{
    return {title ? QString::fromUtf8(title) : QStringLiteral("頁%1").arg(i),
            QStringLiteral("qph%1.htm").arg(i, 5, 10, QLatin1Char('0')), 1 + i % 7};
}

// The numbers run from 0 while the stored keys run from 1, so page(0) belongs at key 1.
std::vector<PageRow> pages(int count)
{
    std::vector<PageRow> list;
    for (int i = 0; i < count; ++i)
        list.push_back(page(i));
    return list;
}

// The statements a store ran, without the transaction around them.
int recordStatement(unsigned, void* context, void*, void* sql)
{
    // For SQLITE_TRACE_STMT the last argument is the SQL text as prepared, with its placeholders
    // unfilled, so the record does not depend on the values bound.
    const QString text = QString::fromUtf8(static_cast<const char*>(sql));
    // Only the first five words are kept, enough to tell an update of SortingKey from one of the
    // other columns. The expected texts in eachChangeWritesWhatChanged_data() are cut to the same
    // length.
    if (!text.startsWith(QLatin1String("BEGIN")) && !text.startsWith(QLatin1String("COMMIT")))
        static_cast<QStringList*>(context)->append(text.section(QLatin1Char(' '), 0, 4));
    return 0;
}

// Every row with the type of each value, in key order.
QStringList bodyRows(Database& db)
{
    // The types are read along with the values because a NULL or a blob could otherwise look like
    // ordinary text. The rowid settles the order of rows with equal keys.
    Statement query(db, "SELECT SortingKey, typeof(SubTitle), SubTitle, "
                        "typeof(FileName), FileName, typeof(Color), Color "
                        "FROM t_Body ORDER BY SortingKey, rowid");
    QStringList rows;
    while (query.step()) {
        QStringList row;
        for (int c = 0; c < 7; ++c)
            row << query.text(c);
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

// The rows of a closed project file, as any reader finds them.
QStringList bodyRowsOf(const QString& path)
{
    Database db;
    // A row that no list can produce makes the comparison fail visibly; an empty result would pass
    // for an empty table.
    if (!db.openForCreate(path))
        return {QStringLiteral("cannot open")};
    return bodyRows(db);
}

// This is the form a full rewrite gives: keys from 1 without gaps, two texts and a whole number.
// For page(0) in first place the row is "1|text|頁0|text|qph00000.htm|integer|1".
QStringList rewritten(const std::vector<PageRow>& list)
{
    QStringList rows;
    int key = 0;
    for (const PageRow& row : list)
        rows << QStringLiteral("%1|text|%2|text|%3|integer|%4")
                    .arg(++key)
                    .arg(row.title, row.fileName)
                    .arg(row.color);
    return rows;
}

// Every save in these tests passes the same settings, so only the page list differs from one save
// to the next.
MainPageState fields()
{
    MainPageState state;
    state.mainTitle = QStringLiteral("旅行記");
    state.color = 3;
    state.editLinkPosition = 1;
    return state;
}

} // namespace

class PageTableTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    int files_ = 0;

    // Data rows and tests share dir_, so the counter gives each project a new name. An empty
    // string is returned if the project could not be made.
    QString freshProject(const std::vector<PageRow>& list)
    {
        fixture::ProjectSetup setup;
        setup.pages = list;
        const QString path = dir_.filePath(QStringLiteral("p%1.qph").arg(++files_));
        return fixture::makeProject(path, setup) ? path : QString();
    }

    // One store of the page table in a transaction of its own, and the statements it ran.
    static QStringList store(Database& db, PageTable& table, const std::vector<PageRow>& list)
    {
        QStringList statements;
        sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, recordStatement, &statements);
        Transaction transaction(db);
        Result<void> stored = table.store(list);
        if (stored)
            stored = transaction.commit();
        // The trace holds a pointer to the local list, so it has to be switched off before the
        // function returns.
        sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
        // A failure is added to the list as a statement of its own, so it breaks an exact
        // comparison and repeatedRows() can search for the word.
        if (!stored)
            statements << QStringLiteral("failed: ") + stored.error();
        return statements;
    }

    static bool saved(ProjectDatabase& db, const std::vector<PageRow>& list)
    {
        return db.saveProjectRecords(fields(), list).ok();
    }

private Q_SLOTS:
    void eachChangeWritesWhatChanged_data()
    {
        QTest::addColumn<std::vector<PageRow>>("after");
        QTest::addColumn<QStringList>("statements");
        const QString row = QStringLiteral("UPDATE t_Body SET SubTitle =");
        const QString shift = QStringLiteral("UPDATE t_Body SET SortingKey =");
        const QString insert = QStringLiteral("INSERT INTO t_Body (SortingKey, SubTitle,");
        const QString remove = QStringLiteral("DELETE FROM t_Body WHERE SortingKey");

        auto list = pages(6);
        QTest::newRow("nothing changed") << list << QStringList{};
        list[3].title = QStringLiteral("新しい題");
        QTest::newRow("one title") << list << QStringList{row};
        list = pages(6);
        list[3].color = 7;
        QTest::newRow("one colour") << list << QStringList{row};
        list = pages(6);
        std::swap(list[2], list[3]);
        // The two rows keep their keys and exchange their contents, which takes two updates and no
        // renumbering.
        QTest::newRow("a move") << list << QStringList{row, row};
        list = pages(6);
        list.erase(list.begin());
        // Key 1 goes first, then one statement moves keys 2 to 6 down to 1 to 5.
        QTest::newRow("delete at the top") << list << QStringList{remove, shift};
        list = pages(6);
        list.pop_back();
        QTest::newRow("delete at the end") << list << QStringList{remove};
        list = pages(6);
        list.insert(list.begin(), page(6));
        // Here the order is reversed: keys 1 to 6 move up to 2 to 7 before the new row takes key
        // 1.
        QTest::newRow("insert at the top") << list << QStringList{shift, insert};
        list = pages(6);
        list.insert(list.begin(), {page(7), page(6)});
        // The list is now pages 7, 6, 0, 1, 2, 3, 4, 5, with page 2 changed. One shift by two
        // brings pages 0 and 1 to keys 3 and 4, so they need no update of their own; only key 5
        // does.
        list[4].title = QStringLiteral("変えた");
        QTest::newRow("two new pages and a changed one")
            << list << QStringList{shift, insert, insert, row};
        list = pages(6);
        // Pages 0, 3, 5, 4 remain. One delete covers the neighbouring keys 2 and 3, one shift
        // brings 4 to 6 down to 2 to 4, and the swap costs an update each for keys 3 and 4.
        list.erase(list.begin() + 1, list.begin() + 3);
        std::swap(list[2], list[3]);
        QTest::newRow("two deleted and a move") << list << QStringList{remove, shift, row, row};
        QTest::newRow("all deleted") << std::vector<PageRow>{} << QStringList{remove};
    }

    void eachChangeWritesWhatChanged()
    {
        QFETCH(std::vector<PageRow>, after);
        QFETCH(QStringList, statements);
        Database db;
        QVERIFY(db.openForCreate(freshProject(pages(6))));
        PageTable table(db);
        // The table is told which rows the file holds, and this must be the very list
        // freshProject() wrote, since the expected statements are the differences from it.
        table.knowStored(pages(6));
        QCOMPARE(store(db, table, after), statements);
        // The right statements are not enough: the rows they leave must also equal those of a full
        // rewrite.
        QCOMPARE(bodyRows(db), rewritten(after));
    }

    // Rows that repeat must not be matched twice, once from each end.
    void repeatedRows()
    {
        const PageRow a = page(1, "同じ");
        const PageRow b = page(2, "別");
        Database db;
        QVERIFY(db.openForCreate(freshProject({a, a, b})));
        PageTable table(db);
        table.knowStored({a, a, b});
        // The lists are stored one after another through the same table, so each starts from the
        // rows the previous one left. Going from {a, a, b} to {a, b}, the new a fits key 1 from
        // the front and key 2 from the end, but may be used only once.
        for (const std::vector<PageRow>& list : std::vector<std::vector<PageRow>>{
                 {a, b}, {a, a, a, b}, {a}, {b, a, b}, {a, a}, {}, {a}}) {
            QVERIFY(
                !store(db, table, list).join(QLatin1Char(' ')).contains(QLatin1String("failed")));
            QCOMPARE(bodyRows(db), rewritten(list));
        }
    }

    // Rows a full rewrite would store otherwise are rewritten at the first store.
    void rowsNotAsRewrittenAreRewrittenWhole_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("null title") << "UPDATE t_Body SET SubTitle = NULL WHERE SortingKey = 2";
        QTest::newRow("null colour") << "UPDATE t_Body SET Color = NULL WHERE SortingKey = 2";
        // The columns' affinities turn 12 into text and '3' or 3.0 into a whole number, so
        // only values they cannot convert are left as they came.
        QTest::newRow("title stored as bytes")
            << "UPDATE t_Body SET SubTitle = X'41' WHERE SortingKey = 2";
        QTest::newRow("colour with a fraction")
            << "UPDATE t_Body SET Color = 2.5 WHERE SortingKey = 2";
        // typeof() still reports text for this value, so the type alone does not give it away.
        QTest::newRow("bytes that are not UTF-8")
            << "UPDATE t_Body SET SubTitle = CAST(X'8e9e' AS TEXT) WHERE SortingKey = 2";
        QTest::newRow("a gap in the keys")
            << "UPDATE t_Body SET SortingKey = 9 WHERE SortingKey = 3";
        // The keys 0 to 3 have no gap, yet a rewrite would number them 1 to 4.
        QTest::newRow("keys from 0") << "UPDATE t_Body SET SortingKey = SortingKey - 1";
        // SQLite sorts NULL before any number, so the order of the rows stays the same and only
        // the key itself is wrong.
        QTest::newRow("a null key") << "UPDATE t_Body SET SortingKey = NULL WHERE SortingKey = 1";
    }

    void rowsNotAsRewrittenAreRewrittenWhole()
    {
        QFETCH(QString, sql);
        const QString path = freshProject(pages(4));
        QVERIFY(fixture::execSql(path, sql));
        std::vector<PageRow> shown;
        {
            ProjectDatabase db;
            QVERIFY(db.open(path));
            // The list is saved exactly as it was loaded, so the rewrite has to come from the
            // state of the stored rows and not from a change to the list. It also serves as the
            // expectation, since it holds what loading made of the odd value.
            shown = db.takeLoadedPages().value();
            QVERIFY(saved(db, shown));
        }
        QCOMPARE(bodyRowsOf(path), rewritten(shown));
        // From then on the rows are known again, and a delete renumbers them.
        {
            ProjectDatabase db;
            QVERIFY(db.open(path));
            QVERIFY(saved(db, shown));
            shown.erase(shown.begin());
            QVERIFY(saved(db, shown));
        }
        QCOMPARE(bodyRowsOf(path), rewritten(shown));
    }

    // An index on SortingKey that lost a row would show a list a page short, and the next
    // commit would store it so: the file is refused as damaged instead.
    void indexThatLostARowRefusesTheOpen()
    {
        const QString path = freshProject(pages(3));
        // SQLite will not build such an index by itself, so its definition is swapped for a while.
        // With the added condition it covers keys 2 and 3 only; writable_schema is what permits
        // the update of sqlite_master.
        const QString full =
            QStringLiteral("CREATE INDEX t_Body_SortingKey ON t_Body (SortingKey)");
        QVERIFY(fixture::execSql(path, QStringLiteral("PRAGMA writable_schema = ON; UPDATE "
                                                      "sqlite_master SET sql = '%1 WHERE "
                                                      "SortingKey > 1' WHERE name = "
                                                      "'t_Body_SortingKey'")
                                           .arg(full)));
        // The index is rebuilt by the altered definition, which leaves key 1 without an entry.
        QVERIFY(fixture::execSql(path, QStringLiteral("REINDEX t_Body_SortingKey")));
        // With the old text back, the index promises all three rows but holds two.
        QVERIFY(fixture::execSql(path, QStringLiteral("PRAGMA writable_schema = ON; UPDATE "
                                                      "sqlite_master SET sql = '%1' WHERE name = "
                                                      "'t_Body_SortingKey'")
                                           .arg(full)));
        const QByteArray before = fixture::readBytes(path);
        ProjectDatabase db;
        const Result<void> opened = db.open(path);
        QVERIFY(!opened);
        QVERIFY2(opened.error().contains(QString::fromUtf8(msg::kRepairHint)),
                 qPrintable(opened.error()));
        QVERIFY(!db.isOpen());
        // Refusing the file must not change it, so that a repair finds it as it was.
        QCOMPARE(fixture::readBytes(path), before);
    }

    // A store that fails leaves nothing behind, and the next one starts from scratch.
    void afterAFailedStoreTheNextRewritesEveryRow()
    {
        const QString path = freshProject(pages(5));
        QVERIFY(fixture::refuseWritesUnless(path, "t_Body", QStringLiteral("SubTitle IS NOT 'X'"),
                                            QStringLiteral("refused")));
        auto list = pages(5);
        list.erase(list.begin() + 1);        // the delete and the renumbering run,
        list[2].title = QStringLiteral("X"); // then the row update fails
        auto next = list;
        next[2].title = QStringLiteral("Y");
        {
            ProjectDatabase db;
            QVERIFY(db.open(path));
            QVERIFY(!saved(db, list));
            // Both saves use the same connection. If the failed list counted as stored, this save
            // would see only the title at key 3 as new and would miss the deletion that never took
            // effect.
            QVERIFY(saved(db, next));
        }
        QCOMPARE(bodyRowsOf(path), rewritten(next));
    }

    // At the counter's ceiling the keys reach 32767; renumbering never passes it, and a list
    // one page longer fails whole, as a full rewrite would.
    void renumberingAtTheCeiling()
    {
        const QString path = freshProject({});
        // One statement fills keys 1 to 32767 with the rows page(0) to page(32766) would give,
        // using the same formulas for file name and colour.
        QVERIFY(fixture::execSql(
            path, QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n "
                                 "WHERE k < 32767) INSERT INTO t_Body SELECT k, '頁' || (k - 1), "
                                 "printf('qph%05d.htm', k - 1), 1 + (k - 1) % 7 FROM n")));
        std::vector<PageRow> list;
        {
            ProjectDatabase db;
            QVERIFY(db.open(path));
            list = db.takeLoadedPages().value();
            QCOMPARE(list.size(), std::size_t(32767));
            const PageRow first = list.front();
            list.erase(list.begin());
            // The remaining 32766 rows move down to keys 1 to 32766, which frees the highest key.
            QVERIFY(saved(db, list));
            list.insert(list.begin(), page(7232, "新"));
            // The rows move up again to keys 2 to 32767, reaching the ceiling without passing it,
            // and the new page takes key 1.
            QVERIFY(saved(db, list));
            // The copy has 32768 pages and would need key 32768. The list itself stays as last
            // saved, which is what the file must still hold after the refusal.
            auto longer = list;
            longer.insert(longer.begin(), first);
            QVERIFY(!saved(db, longer));
        }
        QCOMPARE(bodyRowsOf(path), rewritten(list));
    }
};

QTEST_GUILESS_MAIN(PageTableTest)
#include "test_page_table.moc"
