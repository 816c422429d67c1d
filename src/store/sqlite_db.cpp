// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqlite_db.h"

#include "folder_bounds.h"
#include "store_messages.h"
#include "system_errors.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace pkp {

namespace {

// A short Japanese lead for the errors a user meets; the engine's own words follow it.
QString leadForCode(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QString::fromUtf8(msg::kFileBusy);
    case SQLITE_NOTADB:
        return QString::fromUtf8(msg::kNotADatabase);
    case SQLITE_CORRUPT:
        return QString::fromUtf8(msg::kDamaged);
    case SQLITE_CANTOPEN:
        if (code == SQLITE_CANTOPEN_SYMLINK)
            return QString::fromUtf8(msg::kIsSymbolicLink);
        return QString::fromUtf8(msg::kCannotOpen);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QString::fromUtf8(msg::kReadOnly);
    case SQLITE_FULL:
        return QString::fromUtf8(msg::kDiskFull);
    case SQLITE_IOERR:
        return QString::fromUtf8(msg::kIoError);
    case SQLITE_TOOBIG:
        return QString::fromUtf8(msg::kTooBig);
    case SQLITE_NOMEM:
        return QString::fromUtf8(msg::kOutOfMemory);
    default:
        return {};
    }
}

const char* constraintLead(int code)
{
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return msg::kConstraintUnique;
    case SQLITE_CONSTRAINT_CHECK:
        return msg::kConstraintCheck;
    case SQLITE_CONSTRAINT_NOTNULL:
        return msg::kConstraintNotNull;
    default:
        return msg::kConstraintOther;
    }
}

// The engine's English never reaches the user: a broken constraint keeps only the column or
// rule it names (or a trigger's own words), any other failure only its code.
QString engineWordsReplaced(int code, const QString& message)
{
    if ((code & 0xff) == SQLITE_CONSTRAINT) {
        const QString lead = QString::fromUtf8(constraintLead(code));
        if (code == SQLITE_CONSTRAINT_TRIGGER)
            return message.isEmpty() ? lead : lead + QStringLiteral(" (") + message + u')';
        const qsizetype colon = message.indexOf(QLatin1String(": "));
        return colon < 0 ? lead : lead + QStringLiteral(" (") + message.mid(colon + 2) + u')';
    }
    const std::pair<const char*, const char*> missing[] = {
        {"no such table: ", msg::kNoSuchTable}, {"no such column: ", msg::kNoSuchColumn}};
    for (const auto& [english, words] : missing) {
        if (message.startsWith(QLatin1String(english)))
            return QString::fromUtf8(words) + QStringLiteral(" (") +
                   message.mid(qsizetype(std::strlen(english))) + u')';
    }
    return QString::fromUtf8(msg::kEngineFailed) + QStringLiteral(" (") +
           QString::fromUtf8(msg::kEngineCode).arg(code) + u')';
}

// SQLite takes an empty or very short file for an empty database and would write its first
// page into it; a file that does not begin with the header is refused before SQLite sees it.
bool startsLikeDatabase(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return true; // SQLite reports why it cannot open it
    static const QByteArray header("SQLite format 3", 16);
    return file.read(header.size()) == header;
}

// The error number the failing file call left. The engine's own note (sqlite3_system_errno)
// is the process's errno read after the rollback, whose calls often overwrite it.
int fileErrorNumber(sqlite3* handle)
{
    int number = 0;
    sqlite3_file_control(handle, "main", SQLITE_FCNTL_LAST_ERRNO, &number);
    if (number != 0)
        return number;
    sqlite3_file* journal = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK &&
        journal && journal->pMethods && journal->pMethods->xFileControl)
        journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &number);
    return number;
}

// The engine never makes a link at its journal's names and refuses to open one there, so a
// link found there was put by someone else and would only stop every write: it goes.
void removeLinkedCompanions(const QString& path)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString companion = path + QLatin1String(suffix);
        if (isSymbolicLink(companion))
            QFile::remove(companion);
    }
}

Database::ConnectionHook& connectionHook()
{
    static Database::ConnectionHook hook;
    return hook;
}

} // namespace

void Database::setConnectionHook(ConnectionHook hook)
{
    connectionHook() = std::move(hook);
}

Database::~Database()
{
    close();
}

void Database::recordError(int code)
{
    const QString lead = leadForCode(code);
    // The engine keeps the system's error number only for these two, in English words.
    const bool fromSystem = (code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_IOERR;
    int systemError = handle_ && fromSystem ? fileErrorNumber(handle_) : 0;
    if (systemError == 0 && handle_ && fromSystem)
        systemError = sqlite3_system_errno(handle_);
    if (lead.isEmpty()) {
        lastError_ = engineWordsReplaced(code, handle_ ? QString::fromUtf8(sqlite3_errmsg(handle_))
                                                       : QString());
        return;
    }
    // Past the lead only the system's own error, in Japanese, says more.
    if (systemError == 0)
        lastError_ = lead;
    else
        lastError_ = lead + QStringLiteral(" (") + systemErrorText(systemError) + u')';
}

Result<void> Database::openWithFlags(const QString& path, int flags)
{
    close();
    removeLinkedCompanions(path);
    const QByteArray utf8 = path.toUtf8();
    const int rc = sqlite3_open_v2(utf8.constData(), &handle_, flags, nullptr);
    if (rc != SQLITE_OK) {
        recordError(handle_ ? sqlite3_extended_errcode(handle_) : rc);
        return closeWithError();
    }
    sqlite3_extended_result_codes(handle_, 1);
    return {};
}

// Set before the schema is first read: its views and triggers then run no function that
// could reach outside the file, and SQL cannot damage the file on purpose.
Result<void> Database::distrustContent()
{
    if (sqlite3_db_config(handle_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK ||
        sqlite3_db_config(handle_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) != SQLITE_OK) {
        recordError(SQLITE_ERROR);
        return failure(lastError_);
    }
    return exec("PRAGMA cell_size_check=ON");
}

Failure Database::closeWithError()
{
    const QString error = lastError_;
    close();
    lastError_ = error;
    return failure(error);
}

Result<void> Database::openExclusive(const QString& path)
{
    if (!startsLikeDatabase(path)) {
        lastError_ = QString::fromUtf8(msg::kNotADatabase);
        return closeWithError();
    }
    // One thread uses a connection, so SQLite's own locking around every call is not needed.
    if (auto opened = openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX); !opened)
        return opened;
    if (!distrustContent())
        return closeWithError();
    // The exclusive lock is taken by the first write transaction and kept until close.
    if (!exec("PRAGMA locking_mode=EXCLUSIVE") || !exec("BEGIN EXCLUSIVE") || !exec("COMMIT"))
        return closeWithError();
    // Reading the schema proves the file is a database and not damaged at its start.
    if (!exec("SELECT count(*) FROM sqlite_master"))
        return closeWithError();
    if (connectionHook())
        connectionHook()(*this, path);
    return {};
}

Result<void> Database::openForSideReading(const QString& path)
{
    close();
    QUrl uri = QUrl::fromLocalFile(path);
    uri.setQuery(QStringLiteral("immutable=1"));
    const QByteArray utf8 = uri.toString(QUrl::FullyEncoded).toUtf8();
    const int rc =
        sqlite3_open_v2(utf8.constData(), &handle_,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        recordError(handle_ ? sqlite3_extended_errcode(handle_) : rc);
        return closeWithError();
    }
    sqlite3_extended_result_codes(handle_, 1);
    if (!distrustContent())
        return closeWithError();
    return {};
}

bool Database::keepsWriteAheadLog()
{
    Statement mode(*this, "PRAGMA journal_mode");
    return !mode.step() || mode.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

std::future<bool> askBeside(Database& held, const QString& path,
                            std::function<bool(Database& side)> question)
{
    if (held.keepsWriteAheadLog())
        return std::async(std::launch::deferred, [] { return false; });
    return std::async(std::launch::async, [path, question = std::move(question)] {
        Database side;
        return side.openForSideReading(path) && question(side);
    });
}

namespace {

// A read-only handle on one stored value; closed with the object.
class StoredValue {
public:
    StoredValue(sqlite3* handle, const char* table, const char* column, std::int64_t rowid)
    {
        if (handle &&
            sqlite3_blob_open(handle, "main", table, column, rowid, 0, &blob_) != SQLITE_OK) {
            sqlite3_blob_close(blob_);
            blob_ = nullptr;
        }
    }
    ~StoredValue() { sqlite3_blob_close(blob_); }
    StoredValue(const StoredValue&) = delete;
    StoredValue& operator=(const StoredValue&) = delete;

    sqlite3_blob* blob() const { return blob_; }

private:
    sqlite3_blob* blob_ = nullptr;
};

} // namespace

std::optional<std::int64_t> Database::storedSize(const char* table, const char* column,
                                                 std::int64_t rowid)
{
    const StoredValue value(handle_, table, column, rowid);
    if (!value.blob())
        return std::nullopt;
    return sqlite3_blob_bytes(value.blob());
}

std::optional<QByteArray> Database::storedStart(const char* table, const char* column,
                                                std::int64_t rowid, int most)
{
    const StoredValue value(handle_, table, column, rowid);
    if (!value.blob())
        return std::nullopt;
    QByteArray bytes(std::min(sqlite3_blob_bytes(value.blob()), std::max(most, 0)),
                     Qt::Uninitialized);
    if (sqlite3_blob_read(value.blob(), bytes.data(), int(bytes.size()), 0) != SQLITE_OK)
        return std::nullopt;
    return bytes;
}

Result<void> Database::openForCreate(const QString& path)
{
    return openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW);
}

bool Database::isReadOnly() const
{
    return handle_ && sqlite3_db_readonly(handle_, "main") != 0;
}

void Database::close()
{
    if (handle_) {
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
}

Result<void> Database::exec(const char* sql)
{
    if (!handle_)
        return failure(lastError_);
    char* message = nullptr;
    const int rc = sqlite3_exec(handle_, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) {
        recordError(rc);
        return failure(lastError_);
    }
    return {};
}

bool Database::hasTableOrView(const char* name, const char* type)
{
    Statement query(*this, "SELECT 1 FROM sqlite_master WHERE type = ?1 AND name = ?2");
    query.bind(1, QString::fromLatin1(type));
    query.bind(2, QString::fromLatin1(name));
    return query.step();
}

std::int64_t Database::lastInsertRowId() const
{
    return handle_ ? sqlite3_last_insert_rowid(handle_) : 0;
}

Statement::Statement(Database& db, const char* sql) : db_(db)
{
    if (!db.handle()) {
        failed_ = true;
        return;
    }
    const int rc = sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        db.recordError(rc);
        stmt_ = nullptr;
        failed_ = true;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::bind(int index, const QString& text)
{
    if (!stmt_)
        return;
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::bindUtf8(int index, const QByteArray& utf8)
{
    if (stmt_)
        sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

void Statement::bind(int index, int value)
{
    if (stmt_)
        sqlite3_bind_int(stmt_, index, value);
}

void Statement::bind(int index, std::int64_t value)
{
    if (stmt_)
        sqlite3_bind_int64(stmt_, index, value);
}

void Statement::bind(int index, double value)
{
    if (stmt_)
        sqlite3_bind_double(stmt_, index, value);
}

void Statement::bindBlob(int index, const QByteArray& bytes)
{
    if (!stmt_)
        return;
    if (bytes.isNull())
        sqlite3_bind_null(stmt_, index);
    else // an empty blob still needs a pointer that is not null
        sqlite3_bind_blob(stmt_, index, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()),
                          SQLITE_TRANSIENT);
}

void Statement::bindValueOf(int index, const Statement& source, int column)
{
    if (stmt_ && source.stmt_)
        sqlite3_bind_value(stmt_, index, sqlite3_column_value(source.stmt_, column));
}

bool Statement::step()
{
    if (!stmt_)
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        db_.recordError(rc);
        failed_ = true;
        constraint_ = (rc & 0xff) == SQLITE_CONSTRAINT;
    }
    return false;
}

bool Statement::run()
{
    step();
    return !failed_;
}

void Statement::reset()
{
    if (!stmt_)
        return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    failed_ = false;
    constraint_ = false;
}

bool Statement::isNull(int column) const
{
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    if (isNull(column))
        return {};
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(stmt_, column));
}

int Statement::integer(int column, int nullValue) const
{
    return isNull(column) ? nullValue : sqlite3_column_int(stmt_, column);
}

std::int64_t Statement::int64(int column) const
{
    return isNull(column) ? 0 : sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const
{
    return isNull(column) ? 0.0 : sqlite3_column_double(stmt_, column);
}

QByteArray Statement::blob(int column) const
{
    if (isNull(column))
        return {};
    const void* bytes = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return size > 0 ? QByteArray(static_cast<const char*>(bytes), size) : QByteArray("");
}

Transaction::Transaction(Database& db) : db_(db)
{
    begun_ = db_.exec("BEGIN IMMEDIATE").ok();
}

Transaction::~Transaction()
{
    if (begun_ && !done_) {
        // Keep the error that made us roll back, not the rollback's own.
        const QString error = db_.lastError();
        (void)db_.exec("ROLLBACK");
        db_.setError(error);
    }
}

Result<void> Transaction::commit()
{
    if (!begun_)
        return failure(db_.lastError());
    Result<void> committed = db_.exec("COMMIT");
    done_ = committed.ok();
    return committed;
}

} // namespace pkp
