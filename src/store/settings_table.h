// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QString>

#include <map>
#include <optional>

namespace pkp {

class Database;

// Setting names and their values as text, as t_Setting holds them.
using SettingValues = std::map<QString, QString>;
// Changes to make: a value to store, or none to remove the name.
using SettingChanges = std::map<QString, std::optional<QString>>;

// The project's settings (t_Setting): a small table of names and values. A project made
// before the table existed has none until its first write creates it; until then every
// read finds nothing.
class SettingsTable {
public:
    explicit SettingsTable(Database& db) : db_(db) {}

    // Every stored setting; read from the file once per open, then from memory.
    Result<SettingValues> readAll();
    // Stores `changes` in a transaction of their own: all of them, or none.
    Result<void> write(const SettingChanges& changes);
    // Stores `changes` inside the caller's transaction, creating the table when it lacks one.
    Result<void> writeWithin(const SettingChanges& changes);
    // Forgets what was read, for the next file opened.
    void forget() { cached_.reset(); }

private:
    Database& db_;
    std::optional<SettingValues> cached_;
};

// A stored "1" or "0"; anything else, or no value, is `fallback`.
bool settingFlag(const SettingValues& values, const QString& name, bool fallback);
// A stored whole number within [low, high]; anything else, or no value, is `fallback`.
int settingNumber(const SettingValues& values, const QString& name, int fallback, int low,
                  int high);
// The text a flag is stored as.
inline QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The definition the template holds, for projects made before it.
extern const char* const kSettingTableSql;

} // namespace pkp
