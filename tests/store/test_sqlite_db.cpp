// SPDX-License-Identifier: GPL-3.0-or-later
// The thin SQLite layer: transactions, the error a user is shown, and bound bytes.
#include "project_database.h"
#include "sqlite_db.h"
#include "store_messages.h"
#include "utf8_text.h"

#include <QTemporaryDir>
#include <QTest>

#include <type_traits>

using namespace pkp;

// A copy of any of these would close, finalize or roll back a second time.
static_assert(!std::is_copy_constructible_v<Database> && !std::is_copy_assignable_v<Database>);
static_assert(!std::is_copy_constructible_v<Statement> && !std::is_copy_assignable_v<Statement>);
static_assert(!std::is_copy_constructible_v<Transaction> &&
              !std::is_copy_assignable_v<Transaction>);
static_assert(!std::is_copy_constructible_v<ProjectDatabase> &&
              !std::is_copy_assignable_v<ProjectDatabase>);

class SqliteLayerTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    int files_ = 0;

    // A fresh database with one table whose column refuses large numbers.
    bool makeTable(Database& db)
    {
        const QString path = dir_.filePath(QStringLiteral("t%1.db").arg(++files_));
        return db.openForCreate(path) &&
               db.exec("CREATE TABLE t (v TEXT, n INTEGER CHECK (n BETWEEN 0 AND 9))");
    }
    static QStringList values(Database& db)
    {
        QStringList all;
        Statement query(db, "SELECT v FROM t ORDER BY rowid");
        while (query.step())
            all << (query.isNull(0) ? QStringLiteral("<null>") : query.text(0));
        return all;
    }

private Q_SLOTS:
    void transactionRollsBackUnlessCommitted()
    {
        Database db;
        QVERIFY(makeTable(db));
        {
            Transaction transaction(db);
            QVERIFY(transaction.begun());
            QVERIFY(db.exec("INSERT INTO t (v) VALUES ('dropped')"));
        }
        {
            Transaction transaction(db);
            QVERIFY(db.exec("INSERT INTO t (v) VALUES ('kept')"));
            QVERIFY(transaction.commit());
        }
        QCOMPARE(values(db), QStringList{QStringLiteral("kept")});
    }

    // The engine may have rolled back already; its own complaint must not hide the cause.
    void rollbackKeepsTheErrorThatCausedIt_data()
    {
        QTest::addColumn<QByteArray>("trigger");
        QTest::addColumn<QString>("cause");
        QTest::newRow("statement failed")
            << QByteArray()
            << QString::fromUtf8(pkp::msg::kConstraintCheck) + " (n BETWEEN 0 AND 9)";
        QTest::newRow("engine rolled back")
            << QByteArray("CREATE TRIGGER stop BEFORE INSERT ON t WHEN NEW.n = 5 "
                          "BEGIN SELECT RAISE(ROLLBACK, 'refused by the file'); END")
            << "refused by the file";
    }
    void rollbackKeepsTheErrorThatCausedIt()
    {
        QFETCH(QByteArray, trigger);
        QFETCH(QString, cause);
        Database db;
        QVERIFY(makeTable(db));
        if (!trigger.isEmpty())
            QVERIFY(db.exec(trigger.constData()));
        {
            Transaction transaction(db);
            QVERIFY(db.exec("INSERT INTO t (v, n) VALUES ('first', 1)"));
            Statement insert(db, "INSERT INTO t (v, n) VALUES ('second', ?1)");
            insert.bind(1, trigger.isEmpty() ? 70000 : 5);
            QVERIFY(!insert.run());
            QVERIFY(insert.refusedByConstraint());
        }
        QVERIFY2(db.lastError().contains(cause), qPrintable(db.lastError()));
        QCOMPARE(values(db), QStringList());
    }

    // What the engine says in English reaches the user in Japanese, with the names it gives.
    void engineWordsReadAsJapanese_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QString>("error");
        QTest::newRow("unique") << QByteArray("CREATE UNIQUE INDEX tv ON t (v); INSERT INTO t "
                                              "(v) VALUES ('a'); INSERT INTO t (v) VALUES ('a')")
                                << u8(msg::kConstraintUnique) + " (t.v)";
        QTest::newRow("not null") << QByteArray("CREATE TABLE u (w NOT NULL); INSERT INTO u "
                                                "VALUES (NULL)")
                                  << u8(msg::kConstraintNotNull) + " (u.w)";
        QTest::newRow("no table") << QByteArray("DELETE FROM t_Bin")
                                  << u8(msg::kNoSuchTable) + " (t_Bin)";
        QTest::newRow("no column")
            << QByteArray("UPDATE t SET Missing = 1") << u8(msg::kNoSuchColumn) + " (Missing)";
        QTest::newRow("a view written to")
            << QByteArray("CREATE VIEW w AS SELECT v FROM t; DELETE FROM w")
            << u8(msg::kEngineFailed) + " (" + u8(msg::kEngineCode).arg(1) + ")";
    }
    void engineWordsReadAsJapanese()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QString, error);
        Database db;
        QVERIFY(makeTable(db));
        QVERIFY(!db.exec(sql.constData()));
        QCOMPARE(db.lastError(), error);
    }

    // bindUtf8 does not copy: the step reads the bytes as they are then, and reset() drops
    // the binding so that no later step reads bytes that are gone.
    void boundBytesAreReadAtTheStepOnly()
    {
        Database db;
        QVERIFY(makeTable(db));
        Statement insert(db, "INSERT INTO t (v) VALUES (?1)");
        {
            QByteArray bytes = QStringLiteral("ページ").toUtf8();
            insert.bindUtf8(1, bytes);
            bytes.data()[0] = 'x'; // same buffer, changed in place before the step
            QVERIFY(insert.run());
            insert.reset();
        }
        QVERIFY(insert.run());
        const QStringList stored = values(db);
        QCOMPARE(stored.size(), 2);
        QVERIFY(stored[0].startsWith(QLatin1Char('x')));
        QCOMPARE(stored[1], QStringLiteral("<null>"));
    }
};

QTEST_GUILESS_MAIN(SqliteLayerTest)
#include "test_sqlite_db.moc"
