// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace pkp {

class Database;

// One entry of a schema as the engine stores it: a table, index, view or trigger.
struct SchemaEntry {
    QString type;
    QString name;
    QString table;
    QString sql;

    bool operator==(const SchemaEntry&) const = default;
};

// The template's own entries, read from the schema the template is made from, so whatever
// it defines is what every project is held to.
const std::vector<SchemaEntry>& templateEntries();
// The template's tables in the order it defines them.
QStringList templateTables();
// The definition of the template's entry `name`; empty when it has none of that name.
QString templateDefinition(const QString& name);
// The columns of the template's table `table`, in order.
QStringList templateColumns(const QString& table);

// The columns `db` has in its table `table`; empty when it has no such table.
QStringList columnsOf(Database& db, const QString& table);

// Refuses a file whose tables, indexes, views or triggers of the template's names, or whose
// indexes on the template's tables, differ from the template's, and any trigger the template
// lacks: each could make a store report success while keeping something else, or fail later.
// Tables of other names pass, with what belongs to them: later versions add their own. A
// table the template has and the file lacks is made at its first use.
Result<void> matchesTemplateShapes(Database& db);

} // namespace pkp
