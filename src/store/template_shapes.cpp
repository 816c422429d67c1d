// SPDX-License-Identifier: GPL-3.0-or-later
#include "template_shapes.h"

#include "sqlite_db.h"
#include "store_messages.h"
#include "template_schema.h"
#include "text.h"

#include <optional>

namespace pkp {

namespace {

// The engine's own entries (autoindexes, statistics) follow from the others or change nothing;
// an index or trigger of the engine's reserved names but with a text of its own is none of them.
constexpr const char* kSchemaEntries =
    "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE NOT (name LIKE 'sqlite\\_%' "
    "ESCAPE '\\' AND (sql IS NULL OR type = 'table')) ORDER BY rowid";

std::optional<std::vector<SchemaEntry>> entriesOf(Database& db)
{
    Statement query(db, kSchemaEntries);
    std::vector<SchemaEntry> entries;
    while (query.step())
        entries.push_back({query.text(0), query.text(1), query.text(2), query.text(3)});
    if (query.failed())
        return std::nullopt;
    return entries;
}

struct TemplateSchema {
    std::vector<SchemaEntry> entries;
    std::vector<std::pair<QString, QStringList>> columns;
};

// Built once from the schema text in a database of its own, so the texts compare as the
// engine stores them.
const TemplateSchema& templateSchema()
{
    static const TemplateSchema schema = [] {
        TemplateSchema built;
        Database scratch;
        if (!scratch.openForCreate(QStringLiteral(":memory:")) || !scratch.exec(kTemplateSchema))
            return built;
        built.entries = entriesOf(scratch).value_or(std::vector<SchemaEntry>{});
        for (const SchemaEntry& entry : built.entries) {
            if (entry.type == QLatin1String("table"))
                built.columns.emplace_back(entry.name, columnsOf(scratch, entry.name));
        }
        return built;
    }();
    return schema;
}

const SchemaEntry* templateEntry(const QString& name)
{
    for (const SchemaEntry& entry : templateSchema().entries) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

bool isTemplateTable(const QString& name)
{
    const SchemaEntry* entry = templateEntry(name);
    return entry && entry->type == QLatin1String("table");
}

bool present(const std::vector<SchemaEntry>& entries, const SchemaEntry& wanted)
{
    for (const SchemaEntry& entry : entries) {
        if (entry.name.compare(wanted.name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool entryAllowed(const SchemaEntry& entry)
{
    if (const SchemaEntry* own = templateEntry(entry.name))
        return *own == entry;
    if (entry.type == QLatin1String("trigger"))
        return false;
    return entry.type != QLatin1String("index") || !isTemplateTable(entry.table);
}

} // namespace

const std::vector<SchemaEntry>& templateEntries()
{
    return templateSchema().entries;
}

QStringList templateTables()
{
    QStringList tables;
    for (const auto& [table, columns] : templateSchema().columns)
        tables << table;
    return tables;
}

QString templateDefinition(const QString& name)
{
    const SchemaEntry* entry = templateEntry(name);
    return entry ? entry->sql : QString();
}

QStringList templateColumns(const QString& table)
{
    for (const auto& [name, columns] : templateSchema().columns) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return columns;
    }
    return {};
}

QStringList columnsOf(Database& db, const QString& table)
{
    Statement query(db, "SELECT name FROM pragma_table_info(?1)");
    query.bind(1, table);
    QStringList columns;
    while (query.step())
        columns << query.text(0);
    return columns;
}

Result<void> matchesTemplateShapes(Database& db)
{
    const std::optional<std::vector<SchemaEntry>> entries = entriesOf(db);
    if (!entries)
        return failure(db.lastError());
    const QString refused = text(msg::kForeignShapes) + QLatin1Char('\n') + text(msg::kRepairHint);
    for (const SchemaEntry& entry : *entries) {
        if (!entryAllowed(entry))
            return failure(refused);
    }
    // What belongs to a table the file has must all be there: a missing index or trigger
    // changes what a store does as surely as a different one.
    for (const SchemaEntry& own : templateEntries()) {
        if (own.type != QLatin1String("table") && present(*entries, {{}, own.table, {}, {}}) &&
            !present(*entries, own))
            return failure(refused);
    }
    return {};
}

} // namespace pkp
