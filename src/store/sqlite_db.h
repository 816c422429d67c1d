// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <future>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace pkp {

// One SQLite connection. Every failure leaves its text in lastError() as well, for the
// statements that report through step() and run().
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file for reading and writing and takes the exclusive lock at once,
    // so no other process can read or write the file while this connection lives. The file
    // may come from anyone: its schema is not trusted and its pages are checked as read.
    Result<void> openExclusive(const QString& path);
    // Creates or opens a file without locking, for tools that build a database from scratch;
    // a symbolic link at the name is refused, never followed.
    Result<void> openForCreate(const QString& path);
    // Opens a file for reading beside a connection that holds it exclusively: no lock is
    // taken and no journal looked at, so what it reads while that connection commits may be
    // torn, and only an answer of "sound" from it can be believed.
    Result<void> openForSideReading(const QString& path);
    // True when a write-ahead log may hold part of the file, which a reader beside never sees.
    bool keepsWriteAheadLog();
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    // True when the engine could open the file for reading only.
    bool isReadOnly() const;

    // Runs fixed SQL text only: every value from outside goes through Statement::bind.
    Result<void> exec(const char* sql);
    bool hasTableOrView(const char* name, const char* type);
    // The size in bytes of the text or blob in `column` of row `rowid`, found without reading
    // the value; none for a value of another type or a row that is not there.
    std::optional<std::int64_t> storedSize(const char* table, const char* column,
                                           std::int64_t rowid);
    // At most the first `most` bytes of that value, read without the rest of it.
    std::optional<QByteArray> storedStart(const char* table, const char* column, std::int64_t rowid,
                                          int most);
    std::int64_t lastInsertRowId() const;

    QString lastError() const { return lastError_; }
    sqlite3* handle() const { return handle_; }
    void recordError(int code);
    void setError(const QString& text) { lastError_ = text; }

    // For tests: runs on each connection openExclusive makes, once it is open, so a test can
    // give it faults of its own (temporary triggers) that the file itself does not hold.
    using ConnectionHook = std::function<void(Database& db, const QString& path)>;
    static void setConnectionHook(ConnectionHook hook);

private:
    Result<void> openWithFlags(const QString& path, int flags);
    Result<void> distrustContent();
    Failure closeWithError();

    sqlite3* handle_ = nullptr;
    QString lastError_;
};

// A prepared statement over fixed SQL text with bound parameters.
class Statement {
public:
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // SQLite uses 1-based indexing for bind, 0-based for column.
    void bind(int index, const QString& text);
    // Binds UTF-8 bytes without a copy: they must stay alive and unchanged until the step.
    // reset() clears the binding, so no later step reads them.
    void bindUtf8(int index, const QByteArray& utf8);
    void bind(int index, int value);
    void bind(int index, std::int64_t value);
    void bind(int index, double value);
    // Bytes kept as they are; a null array binds null.
    void bindBlob(int index, const QByteArray& bytes);
    // The value of `source`'s current row as stored, whatever its type, for the tools that
    // move records from one file to another.
    void bindValueOf(int index, const Statement& source, int column);
    // True while a row is available; false at the end or on an error (see failed()).
    bool step();
    bool run(); // steps once and reports success for statements without rows
    bool failed() const { return failed_; }
    // The last step failed because the row broke a constraint of the table.
    bool refusedByConstraint() const { return failed_ && constraint_; }
    void reset();

    bool isNull(int column) const;
    QString text(int column) const; // a null reads as empty text
    // A value as text or number, and whether writing it back stores what is there now: a
    // text of valid UTF-8, a whole number. Each looks at the column's type once.
    QString textAsStored(int column, bool& sameWhenWritten) const;
    int integerAsStored(int column, int nullValue, bool& sameWhenWritten) const;
    // The whole 64 bits, none for a null.
    std::optional<std::int64_t> int64AsStored(int column, bool& sameWhenWritten) const;
    int integer(int column, int nullValue) const;
    std::int64_t int64(int column) const; // a null reads as 0
    double real(int column) const;        // a null reads as 0.0
    QByteArray blob(int column) const;    // the stored bytes; a null reads as a null array

private:
    sqlite3_value* valueOf(int column) const;

    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
    bool constraint_ = false;
};

// Commits on commit(), rolls back otherwise, so a failure leaves the previous state.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    // A copy would roll back or commit a second time.
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool begun() const { return begun_; }
    Result<void> commit();

private:
    Database& db_;
    bool begun_ = false;
    bool done_ = false;
};

// Asks `question` on a read-only connection beside `held`, which holds the file at `path`,
// while the caller goes on; nothing may write the file until the answer is taken. Only a true
// answer counts: false when the reader could not see the file whole (a write-ahead log beside
// it), could not open it, or the question said no — the caller then asks on `held` itself.
std::future<bool> askBeside(Database& held, const QString& path,
                            std::function<bool(Database& side)> question);

} // namespace pkp
