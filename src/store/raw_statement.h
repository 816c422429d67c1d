#pragma once

// Inside the store only: a statement that copies column values as they are stored,
// whatever their type, for the tools that move records from one file to another.
#include "sqlite_db.h"

#include <sqlite3.h>

#include <cstdint>

namespace pkp {

class RawStatement {
public:
    RawStatement(Database& db, const char* sql) : db_(db)
    {
        const int rc =
            db.handle() ? sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) : SQLITE_MISUSE;
        if (rc != SQLITE_OK) {
            db.recordError(rc);
            stmt_ = nullptr;
        }
    }
    ~RawStatement() { sqlite3_finalize(stmt_); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    bool ok() const { return stmt_ != nullptr; }

    // SQLITE_ROW, SQLITE_DONE or an error code; an error is recorded in the database.
    int step()
    {
        if (!stmt_)
            return SQLITE_MISUSE;
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            db_.recordError(rc);
        return rc;
    }
    bool run() { return step() == SQLITE_DONE; }
    void reset()
    {
        if (stmt_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }

    // SQLite uses 1-based indexing for bind, 0-based for column.
    void bindFrom(int index, const RawStatement& source, int column)
    {
        if (stmt_)
            sqlite3_bind_value(stmt_, index, sqlite3_column_value(source.stmt_, column));
    }
    void bindInt64(int index, std::int64_t value)
    {
        if (stmt_)
            sqlite3_bind_int64(stmt_, index, value);
    }
    void bindDouble(int index, double value)
    {
        if (stmt_)
            sqlite3_bind_double(stmt_, index, value);
    }
    void bindText(int index, const QString& text)
    {
        if (!stmt_)
            return;
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }

    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::int64_t int64(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }
    QString text(int column) const
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(stmt_, column)) : QString();
    }

private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace pkp
