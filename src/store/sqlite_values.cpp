// SPDX-License-Identifier: GPL-3.0-or-later
// A row's values as they are stored, for the readers that must know whether writing them back
// would store the same thing.
#include "sqlite_db.h"

#include <QByteArrayView>

#include <sqlite3.h>

namespace pkp {

sqlite3_value* Statement::valueOf(int column) const
{
    // One lookup per value instead of one per question asked of it; the connection is used
    // by one thread only, so reading the row's own value object is safe.
    return stmt_ ? sqlite3_column_value(stmt_, column) : nullptr;
}

QString Statement::textAsStored(int column, bool& sameWhenWritten) const
{
    sqlite3_value* value = valueOf(column);
    const int type = value ? sqlite3_value_type(value) : SQLITE_NULL;
    if (type == SQLITE_NULL) {
        sameWhenWritten = false;
        return {};
    }
    // Reading converts a number or bytes in place, so the type was taken first.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    QString text = QString::fromUtf8(bytes, size);
    // Invalid UTF-8 reads as U+FFFD; only then is the slower check needed.
    if (type != SQLITE_TEXT ||
        (text.contains(QChar::ReplacementCharacter) && !QByteArrayView(bytes, size).isValidUtf8()))
        sameWhenWritten = false;
    return text;
}

int Statement::integerAsStored(int column, int nullValue, bool& sameWhenWritten) const
{
    sqlite3_value* value = valueOf(column);
    const int type = value ? sqlite3_value_type(value) : SQLITE_NULL;
    if (type != SQLITE_INTEGER)
        sameWhenWritten = false;
    return type == SQLITE_NULL ? nullValue : sqlite3_value_int(value);
}

std::optional<std::int64_t> Statement::int64AsStored(int column, bool& sameWhenWritten) const
{
    sqlite3_value* value = valueOf(column);
    const int type = value ? sqlite3_value_type(value) : SQLITE_NULL;
    if (type != SQLITE_INTEGER)
        sameWhenWritten = false;
    if (type == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_value_int64(value);
}

} // namespace pkp
