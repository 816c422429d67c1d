// SPDX-License-Identifier: GPL-3.0-or-later
#include "history_copy.h"

#include "sqlite_db.h"
#include "template_shapes.h"

#include <QByteArray>
#include <QStringList>

#include <limits>
#include <vector>

namespace pkp {

namespace {

struct TableCopy {
    QByteArray name;
    QByteArray columns;
    int count;
};

// The records of the pages themselves are copied by their own rules.
bool copiedElsewhere(const QString& table)
{
    return table.compare(QLatin1String("t_Main"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("t_Body"), Qt::CaseInsensitive) == 0;
}

// The template's other tables, each with the columns of it that `from` holds too.
std::vector<TableCopy> tablesToCopy(Database& from)
{
    std::vector<TableCopy> tables;
    for (const QString& table : templateTables()) {
        if (copiedElsewhere(table))
            continue;
        const QStringList held = columnsOf(from, table);
        QStringList columns;
        for (const QString& column : templateColumns(table)) {
            if (held.contains(column, Qt::CaseInsensitive))
                columns << column;
        }
        if (!columns.isEmpty())
            tables.push_back(
                {table.toUtf8(), columns.join(QLatin1String(", ")).toUtf8(), int(columns.size())});
    }
    return tables;
}

// Restarts past unreadable spots; beyond these a damaged table gives up what is left.
constexpr int kMostRestarts = 4096;
// Unreadable rows passed one at a time before the steps start to grow.
constexpr int kSingleSteps = 64;

QByteArray insertSql(const TableCopy& table)
{
    QByteArray sql = QByteArray("INSERT INTO ") + table.name + " (" + table.columns + ") VALUES (";
    for (int i = 1; i <= table.count; ++i)
        sql += (i > 1 ? ", ?" : "?") + QByteArray::number(i);
    return sql + ")";
}

Result<void> copyTable(Database& from, Database& to, const TableCopy& table, bool readableOnly)
{
    if (!from.hasTableOrView(table.name.constData(), "table"))
        return {};
    const QByteArray select = QByteArray("SELECT rowid, ") + table.columns + " FROM " + table.name +
                              " WHERE rowid >= ?1 ORDER BY rowid";
    Statement scan(from, select.constData());
    if (!scan.ok())
        return readableOnly ? Result<void>() : failure(from.lastError());
    const QByteArray insert = insertSql(table);
    Statement write(to, insert.constData());
    if (!write.ok())
        return failure(to.lastError());
    // ">=" so that a restart seeks straight to the first row not tried, past a bad page.
    constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();
    std::int64_t next = std::numeric_limits<std::int64_t>::min();
    std::int64_t skip = 1;
    int failedInARow = 0;
    for (int restarts = 0; restarts <= kMostRestarts; ++restarts) {
        scan.reset();
        scan.bind(1, next);
        while (scan.step()) {
            write.reset();
            for (int column = 1; column <= table.count; ++column)
                write.bindValueOf(column, scan, column);
            if (!write.run() && !(readableOnly && write.refusedByConstraint()))
                return failure(to.lastError());
            const std::int64_t rowid = scan.int64(0);
            if (rowid == kLast)
                return {};
            next = rowid + 1;
            skip = 1;
            failedInARow = 0;
        }
        if (!scan.failed())
            return {};
        if (!readableOnly)
            return failure(from.lastError());
        if (next > kLast - skip)
            return {};
        next += skip;
        if (++failedInARow > kSingleSteps && skip <= kLast / 2)
            skip *= 2;
    }
    return {};
}

Result<void> copyAll(Database& from, Database& to, bool readableOnly)
{
    for (const TableCopy& table : tablesToCopy(from)) {
        if (Result<void> copied = copyTable(from, to, table, readableOnly); !copied)
            return copied;
    }
    return {};
}

} // namespace

Result<void> copyHistoryTables(Database& from, Database& to)
{
    return copyAll(from, to, false);
}

Result<void> copyReadableHistory(Database& from, Database& to)
{
    return copyAll(from, to, true);
}

} // namespace pkp
