// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_table.h"

#include "sqlite_db.h"

namespace pkp {

// Keeps named settings as text rows and turns them into flags and bounded numbers for callers. A
// read fills a cached map that later reads copy; a write drops that map before touching the table,
// so the next read goes back to the file. The two helpers at the end work on such a map alone,
// without the database.
const char* const kSettingTableSql = "CREATE TABLE t_Setting (\n"
                                     "    Name  TEXT PRIMARY KEY,\n"
                                     "    Value TEXT\n"
                                     ")";

Result<SettingValues> SettingsTable::readAll()
{
    if (cached_)
        return *cached_;
    SettingValues values;
    // Without the table the empty map is cached too; the write that creates the table drops it.
    if (db_.hasTableOrView("t_Setting", "table")) {
        Statement query(db_, "SELECT Name, Value FROM t_Setting");
        if (!query.ok())
            return failure(db_.lastError());
        while (query.step())
            values[query.text(0)] = query.text(1);
        // step() returns false at the end and on an error alike; unchecked, a list cut short would
        // be cached as whole.
        if (query.failed())
            return failure(db_.lastError());
    }
    cached_ = values;
    return values;
}

Result<void> SettingsTable::writeWithin(const SettingChanges& changes)
{
    // The caller's transaction may still roll back: what is stored is read again.
    cached_.reset();
    // Must come before the statements below, which cannot be prepared without the table; a
    // rollback undoes the creation too.
    if (!db_.hasTableOrView("t_Setting", "table")) {
        if (Result<void> made = db_.exec(kSettingTableSql); !made)
            return made;
    }
    Statement store(db_, "INSERT INTO t_Setting (Name, Value) VALUES (?1, ?2) "
                         "ON CONFLICT (Name) DO UPDATE SET Value = excluded.Value");
    Statement remove(db_, "DELETE FROM t_Setting WHERE Name = ?1");
    if (!store.ok() || !remove.ok())
        return failure(db_.lastError());
    for (const auto& [name, value] : changes) {
        // Removing a name that is not stored matches no row and still succeeds.
        Statement& statement = value ? store : remove;
        statement.reset();
        statement.bind(1, name);
        if (value)
            statement.bind(2, *value);
        if (!statement.run())
            return failure(db_.lastError());
    }
    return {};
}

Result<void> SettingsTable::write(const SettingChanges& changes)
{
    Transaction transaction(db_);
    if (!transaction.begun())
        return failure(db_.lastError());
    // Leaving before the commit lets the transaction's destructor roll back every change.
    if (Result<void> stored = writeWithin(changes); !stored)
        return stored;
    return transaction.commit();
}

bool settingFlag(const SettingValues& values, const QString& name, bool fallback)
{
    const auto found = values.find(name);
    if (found == values.end())
        return fallback;
    if (found->second == QLatin1String("1"))
        return true;
    if (found->second == QLatin1String("0"))
        return false;
    return fallback;
}

int settingNumber(const SettingValues& values, const QString& name, int fallback, int low, int high)
{
    const auto found = values.find(name);
    if (found == values.end())
        return fallback;
    bool ok = false;
    const qlonglong number = found->second.toLongLong(&ok);
    // Out of range is not clamped: with 1 to 7 allowed, "7" gives 7 but "8" gives the fallback.
    // Comparing before the cast keeps a large number from being cut to fit an int.
    if (!ok || number < low || number > high)
        return fallback;
    return int(number);
}

} // namespace pkp
