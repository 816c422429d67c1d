// SPDX-License-Identifier: GPL-3.0-or-later
#include "history_tables.h"

#include "project_checks.h"
#include "sqlite_db.h"
#include "store_messages.h"
#include "template_shapes.h"
#include "whole_file_check.h"

namespace pkp {

namespace {

// Reads and writes the rows that hold a page's earlier versions and its deleted pages. A version
// with a null BinId belongs to the listed page of its FileName, and one with a number belongs to
// that bin entry, so deleting or restoring a page re-labels its versions instead of copying them.
// Public reads and writes of the tables pass checkedOnce() first. record() compares with the
// newest stored version, then creates the tables and adds the versions in one transaction.
// knownNewest_ spares that comparison a read of the text, and the writing methods clear it.
constexpr const char* kVersionColumns = "VersionId, SavedAt, SubTitle, Color, Content";

// A bin number, or null for the versions of a listed page.
void bindBin(Statement& statement, int index, std::optional<std::int64_t> bin)
{
    // An SQLite parameter left unbound is NULL, so skipping the bind is what passes null. This
    // relies on a newly prepared statement, as both callers use: SQLite keeps earlier bindings
    // across a reset.
    if (bin)
        statement.bind(index, *bin);
}

PageVersion versionFrom(const Statement& row)
{
    // Read by position, so the order must stay that of kVersionColumns.
    return {row.int64(0), row.text(1), row.text(2), row.integer(3, 1), row.text(4)};
}

BinEntry binEntryFrom(const Statement& row, bool withBytes)
{
    // Both SELECT lists of the bin share columns 0 to 5; FileBytes is column 6 of the longer one,
    // so `withBytes` must agree with the query that was run.
    BinEntry entry;
    entry.id = row.int64(0);
    entry.deletedAt = row.text(1);
    entry.sortingKey = row.integer(2, 0);
    entry.row = {row.text(3), row.text(4), row.integer(5, 1)};
    if (withBytes)
        entry.fileBytes = row.blob(6);
    return entry;
}

Result<void> ranOn(Database& db, Statement& statement)
{
    if (!statement.run())
        return failure(db.lastError());
    return {};
}

} // namespace

// Opening checks only the tables it reads; the whole file, history included, is checked
// once per open before the history is first read or written.
Result<void> HistoryTables::checkedOnce()
{
    if (wholeFileChecked_)
        return {};
    // Damage the early check saw may be a commit it read halfway: this connection decides.
    if (early_ && early_->foundSound()) {
        wholeFileChecked_ = true;
        return {};
    }
    // A failure is not remembered: wholeFileChecked_ stays false, and the next call checks the
    // file again.
    if (Result<void> sound = passesWholeFileCheck(db_); !sound)
        return sound;
    wholeFileChecked_ = true;
    return {};
}

bool HistoryTables::exist()
{
    // A file with just one of the two tables counts as having none here, while ensure() adds the
    // one it lacks.
    return db_.hasTableOrView("t_PageVersion", "table") && db_.hasTableOrView("t_Bin", "table");
}

Result<void> HistoryTables::ensure()
{
    if (Result<void> sound = checkedOnce(); !sound)
        return failureOf(sound);
    for (const char* table : {"t_PageVersion", "t_Bin"}) {
        // Tested table by table, so a file that has one of them keeps it and its rows.
        if (db_.hasTableOrView(table, "table"))
            continue;
        const QByteArray definition = templateDefinition(QString::fromLatin1(table)).toUtf8();
        if (Result<void> made = db_.exec(definition.constData()); !made)
            return made;
    }
    return {};
}

Result<std::vector<PageVersion>> HistoryTables::versions(const QString& fileName)
{
    return listedVersions(fileName, "");
}

Result<std::optional<PageVersion>> HistoryTables::newestVersion(const QString& fileName)
{
    Result<std::vector<PageVersion>> newest = listedVersions(fileName, " LIMIT 1");
    if (!newest)
        return failureOf(newest);
    // No version is a success with an empty value, so callers can tell it from a failed read.
    if (newest.value().empty())
        return std::optional<PageVersion>{};
    return std::optional<PageVersion>{newest.value().front()};
}

Result<std::vector<PageVersion>> HistoryTables::listedVersions(const QString& fileName,
                                                               const char* limit)
{
    if (Result<void> sound = checkedOnce(); !sound)
        return failureOf(sound);
    std::vector<PageVersion> found;
    if (!db_.hasTableOrView("t_PageVersion", "table"))
        return found;
    // `limit` becomes part of the SQL as it stands, so it must be a fixed text of the code; the
    // file name is bound. BinId IS NULL leaves out versions that went into the bin with a deleted
    // page of the same name.
    const QByteArray sql = QByteArray("SELECT ") + kVersionColumns +
                           " FROM t_PageVersion WHERE FileName = ?1 AND BinId IS NULL "
                           "ORDER BY VersionId DESC" +
                           limit;
    Statement query(db_, sql.constData());
    query.bind(1, fileName);
    while (query.step())
        found.push_back(versionFrom(query));
    // step() is false both after the last row and on an error; without this test a list cut short
    // would pass as complete.
    if (query.failed())
        return failure(db_.lastError());
    return found;
}

// The start of a stored text, cut at a whole character; a value of another type is small.
QString HistoryTables::cappedText(const char* column, std::int64_t id, int most)
{
    if (const std::optional<QByteArray> start =
            db_.storedStart("t_PageVersion", column, id, most)) {
        QString text = QString::fromUtf8(*start);
        // A cut is possible only when the full `most` bytes came back. With 4096, a two-byte
        // character that begins at the last byte leaves one stray byte, which decodes to a
        // replacement character and is removed. A shorter text keeps its ending as stored.
        if (start->size() == most && text.endsWith(QChar::ReplacementCharacter))
            text.chop(1);
        return text;
    }
    // A column name cannot be bound as a parameter, so `column` must be a name fixed in the code.
    // A row that is missing or cannot be read gives an empty text, not an error.
    const QByteArray sql =
        QByteArray("SELECT ") + column + " FROM t_PageVersion WHERE VersionId = ?1";
    Statement query(db_, sql.constData());
    query.bind(1, id);
    return query.step() ? query.text(0) : QString();
}

Result<std::vector<VersionSummary>> HistoryTables::versionSummaries(const QString& fileName,
                                                                    std::int64_t mostBytes)
{
    // Far more than a line of the list shows, far less than a crafted value can hold.
    constexpr int kShownBytes = 4096;
    if (Result<void> sound = checkedOnce(); !sound)
        return failureOf(sound);
    std::vector<VersionSummary> found;
    if (!db_.hasTableOrView("t_PageVersion", "table"))
        return found;
    Statement query(db_, "SELECT VersionId, Color FROM t_PageVersion "
                         "WHERE FileName = ?1 AND BinId IS NULL ORDER BY VersionId DESC");
    query.bind(1, fileName);
    // Prepared once and run again for every version within the limit. SQLite's length() of a text
    // counts characters, not bytes, which means going through the text; hence the size test before
    // it.
    Statement length(db_, "SELECT length(Content) FROM t_PageVersion WHERE VersionId = ?1");
    while (query.step()) {
        VersionSummary summary;
        summary.id = query.int64(0);
        summary.color = query.integer(1, 1);
        summary.savedAt = cappedText("SavedAt", summary.id, kShownBytes);
        summary.title = cappedText("SubTitle", summary.id, kShownBytes);
        summary.textBytes = db_.storedSize("t_PageVersion", "Content", summary.id).value_or(0);
        // The limit is inclusive: with `mostBytes` 1000, a text of 1000 bytes is counted, while
        // one of 1001 keeps its size in textBytes and has no textLength.
        if (summary.textBytes <= mostBytes) {
            // SQLite refuses to bind to a statement that still stands on a row, so the reset comes
            // before the new id.
            length.reset();
            length.bind(1, summary.id);
            summary.textLength = length.step() ? qsizetype(length.int64(0)) : 0;
        }
        found.push_back(std::move(summary));
    }
    if (query.failed() || length.failed())
        return failure(db_.lastError());
    return found;
}

Result<std::optional<PageVersion>> HistoryTables::versionWithText(std::int64_t id,
                                                                  std::int64_t mostBytes)
{
    if (Result<void> sound = checkedOnce(); !sound)
        return failureOf(sound);
    // The size is asked before the row is read, so a text past the limit is not loaded. An id
    // without a size counts as 0 and goes on to the query, where a missing row ends in a failure;
    // an empty value thus means "too large", not "not found".
    if (db_.storedSize("t_PageVersion", "Content", id).value_or(0) > mostBytes)
        return std::optional<PageVersion>{};
    const QByteArray sql =
        QByteArray("SELECT ") + kVersionColumns + " FROM t_PageVersion WHERE VersionId = ?1";
    Statement query(db_, sql.constData());
    query.bind(1, id);
    if (query.step())
        return std::optional<PageVersion>{versionFrom(query)};
    return failure(query.failed() ? db_.lastError() : QString::fromUtf8(msg::kVersionNotFound));
}

Result<std::int64_t> HistoryTables::addVersion(const QString& fileName, const PageVersion& version,
                                               int keep)
{
    // Forgotten before anything can fail, so that neither a half-done write nor a rollback by the
    // caller leaves a remembered version the table does not hold.
    knownNewest_.reset();
    if (Result<void> sound = checkedOnce(); !sound)
        return failureOf(sound);
    // VersionId is left to the engine, and version.id is not used. The rest of the class takes a
    // higher VersionId as newer.
    Statement insert(db_, "INSERT INTO t_PageVersion (FileName, SavedAt, SubTitle, Color, Content) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, fileName);
    insert.bind(2, version.savedAt);
    insert.bind(3, version.title);
    insert.bind(4, version.color);
    insert.bind(5, version.text);
    if (Result<void> added = ranOn(db_, insert); !added)
        return failureOf(added);
    const std::int64_t id = db_.lastInsertRowId();
    // The oldest go as new ones come, so a page never holds more than `keep`.
    Statement trim(db_, "DELETE FROM t_PageVersion WHERE FileName = ?1 AND BinId IS NULL "
                        "AND VersionId <= (SELECT VersionId FROM t_PageVersion "
                        "WHERE FileName = ?1 AND BinId IS NULL "
                        "ORDER BY VersionId DESC LIMIT 1 OFFSET ?2)");
    // With `keep` 3 and versions 5, 4, 3, 2, 1, the row at offset 3 is 2, so 2 and 1 go. With
    // three or fewer the inner SELECT gives NULL, the comparison is not true and nothing is
    // deleted. `keep` must be at least 1, or the version just added goes too.
    trim.bind(1, fileName);
    trim.bind(2, keep);
    if (Result<void> trimmed = ranOn(db_, trim); !trimmed)
        return failureOf(trimmed);
    return id;
}

Result<void> HistoryTables::removeVersion(std::int64_t id)
{
    knownNewest_.reset();
    if (Result<void> sound = checkedOnce(); !sound)
        return failureOf(sound);
    // The id alone decides, so this reaches versions in the bin as well. An id that no row holds
    // deletes nothing and still succeeds.
    Statement remove(db_, "DELETE FROM t_PageVersion WHERE VersionId = ?1");
    remove.bind(1, id);
    return ranOn(db_, remove);
}

Result<std::vector<PageVersion>> HistoryTables::unrecorded(const QString& fileName,
                                                           std::vector<PageVersion> versions)
{
    const Result<std::optional<PageVersion>> newest = newestToCompare(fileName);
    if (!newest)
        return failureOf(newest);
    // Each version is compared with the last one kept, not just with the stored one. If the
    // table's newest holds A and the list is A, B, B, A, then B and the final A remain. Time and
    // id play no part in sameContent().
    std::optional<PageVersion> last = *newest;
    std::vector<PageVersion> fresh;
    for (PageVersion& version : versions) {
        if (last && last->sameContent(version))
            continue;
        // The copy must come before the move, which may leave `version` without its texts.
        last = version;
        fresh.push_back(std::move(version));
    }
    return fresh;
}

Result<std::optional<std::int64_t>> HistoryTables::newestId(const QString& fileName)
{
    // Reads an id and no text, which is what makes the remembered version cheap to confirm. The
    // caller has already run checkedOnce().
    if (!db_.hasTableOrView("t_PageVersion", "table"))
        return std::optional<std::int64_t>{};
    Statement query(db_,
                    "SELECT VersionId FROM t_PageVersion WHERE FileName = ?1 AND BinId IS NULL "
                    "ORDER BY VersionId DESC LIMIT 1");
    query.bind(1, fileName);
    if (query.step())
        return std::optional<std::int64_t>{query.int64(0)};
    if (query.failed())
        return failure(db_.lastError());
    return std::optional<std::int64_t>{};
}

Result<std::optional<PageVersion>> HistoryTables::newestToCompare(const QString& fileName)
{
    if (knownNewest_ && knownNewest_->fileName == fileName) {
        if (Result<void> sound = checkedOnce(); !sound)
            return failureOf(sound);
        const Result<std::optional<std::int64_t>> id = newestId(fileName);
        if (!id)
            return failureOf(id);
        // Another connection may have written since. If version 7 is remembered and the stored
        // newest is 9, or there is none, the ids differ and the page is read anew below.
        if (*id == knownNewest_->version.id)
            return std::optional<PageVersion>{knownNewest_->version};
    }
    Result<std::optional<PageVersion>> newest = newestVersion(fileName);
    // A page without versions leaves the remembered one of another page in place.
    if (newest && *newest)
        knownNewest_ = KnownNewest{fileName, **newest};
    return newest;
}

Result<std::vector<std::int64_t>> HistoryTables::record(const QString& fileName,
                                                        std::vector<PageVersion> versions)
{
    // Read first: a text already recorded costs no commit, and so no flush of the file.
    const Result<std::vector<PageVersion>> fresh = unrecorded(fileName, std::move(versions));
    if (!fresh)
        return failureOf(fresh);
    std::vector<std::int64_t> ids;
    if (fresh->empty())
        return ids;
    Transaction transaction(db_);
    if (!transaction.begun())
        return failure(db_.lastError());
    // Inside the transaction, so tables made here are committed together with their first
    // versions.
    if (Result<void> made = ensure(); !made)
        return failureOf(made);
    for (const PageVersion& version : *fresh) {
        // 50 earlier versions plus the row with the page's current text make 51.
        const Result<std::int64_t> added = addVersion(fileName, version, kKeptVersions + 1);
        if (!added)
            return failureOf(added);
        ids.push_back(*added);
    }
    if (Result<void> committed = transaction.commit(); !committed)
        return failureOf(committed);
    // Set after the commit, since an id from an uncommitted insert could vanish; addVersion() has
    // cleared the old value. The last version in the list is the newest, and its id is the last
    // one added.
    PageVersion newest = fresh->back();
    newest.id = ids.back();
    knownNewest_ = KnownNewest{fileName, std::move(newest)};
    return ids;
}

void HistoryTables::defer(const QString& fileName, const PageVersion& version)
{
    // Replaced where it stands, so a page waits at most once and keeps its turn; the version it
    // replaces is not recorded.
    for (DeferredVersion& waiting : deferred_) {
        if (waiting.fileName == fileName) {
            waiting.version = version;
            return;
        }
    }
    deferred_.push_back({fileName, version});
}

Result<void> HistoryTables::recordDeferred()
{
    std::vector<DeferredVersion> waiting;
    // Emptied before the first write, so a failure leaves nothing waiting from this batch.
    waiting.swap(deferred_);
    Result<void> outcome;
    for (DeferredVersion& deferred : waiting) {
        const Result<std::vector<std::int64_t>> recorded =
            record(deferred.fileName, {std::move(deferred.version)});
        // The first failure is the one reported, and the remaining pages are still tried.
        if (!recorded && outcome)
            outcome = failureOf(recorded);
    }
    return outcome;
}

Result<std::int64_t> HistoryTables::addToBin(const BinEntry& entry)
{
    knownNewest_.reset();
    if (Result<void> sound = checkedOnce(); !sound)
        return failureOf(sound);
    Statement insert(db_, "INSERT INTO t_Bin (DeletedAt, SortingKey, SubTitle, FileName, Color, "
                          "FileBytes) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    insert.bind(1, entry.deletedAt);
    insert.bind(2, entry.sortingKey);
    insert.bind(3, entry.row.title);
    insert.bind(4, entry.row.fileName);
    insert.bind(5, entry.row.color);
    insert.bindBlob(6, entry.fileBytes);
    if (Result<void> added = ranOn(db_, insert); !added)
        return failureOf(added);
    const std::int64_t id = db_.lastInsertRowId();
    // The entry has to be inserted first, because its new number is what marks the versions. A
    // file name deleted twice, as entries 4 and 9, keeps two separate histories this way.
    if (Result<void> moved = moveVersions(entry.row.fileName, std::nullopt, entry.row.fileName, id);
        !moved)
        return failureOf(moved);
    return id;
}

Result<std::vector<BinEntry>> HistoryTables::binEntries(bool withBytes)
{
    if (Result<void> sound = checkedOnce(); !sound)
        return failureOf(sound);
    std::vector<BinEntry> found;
    if (!db_.hasTableOrView("t_Bin", "table"))
        return found;
    // The shorter text leaves FileBytes out of the query itself, so a plain list does not fetch
    // the files' contents.
    Statement query(db_, withBytes ? "SELECT BinId, DeletedAt, SortingKey, SubTitle, FileName, "
                                     "Color, FileBytes FROM t_Bin ORDER BY BinId DESC"
                                   : "SELECT BinId, DeletedAt, SortingKey, SubTitle, FileName, "
                                     "Color FROM t_Bin ORDER BY BinId DESC");
    while (query.step())
        found.push_back(binEntryFrom(query, withBytes));
    if (query.failed())
        return failure(db_.lastError());
    return found;
}

Result<BinEntry> HistoryTables::binEntry(std::int64_t id)
{
    if (Result<void> sound = checkedOnce(); !sound)
        return failureOf(sound);
    Statement query(db_, "SELECT BinId, DeletedAt, SortingKey, SubTitle, FileName, Color, "
                         "FileBytes FROM t_Bin WHERE BinId = ?1");
    query.bind(1, id);
    if (query.step())
        return binEntryFrom(query, true);
    return failure(query.failed() ? db_.lastError() : QString::fromUtf8(msg::kNotInBin));
}

Result<void> HistoryTables::restoreFromBin(const BinEntry& entry, const QString& fileName)
{
    knownNewest_.reset();
    if (Result<void> sound = checkedOnce(); !sound)
        return failureOf(sound);
    // Versions left under that name by a page that never reached the list are nobody's.
    if (Result<void> dropped = dropVersions(fileName, std::nullopt); !dropped)
        return dropped;
    // The versions are found by the name the page had when deleted together with the entry's
    // number, then take the new name. Had the old ones under `fileName` not been dropped first,
    // the two histories would merge beyond telling apart.
    if (Result<void> moved = moveVersions(entry.row.fileName, entry.id, fileName, std::nullopt);
        !moved)
        return moved;
    Statement remove(db_, "DELETE FROM t_Bin WHERE BinId = ?1");
    remove.bind(1, entry.id);
    return ranOn(db_, remove);
}

Result<void> HistoryTables::purgeFromBin(const BinEntry& entry)
{
    knownNewest_.reset();
    if (Result<void> sound = checkedOnce(); !sound)
        return failureOf(sound);
    // Both name and number must match, so a listed page that now uses the same file name keeps its
    // versions.
    if (Result<void> dropped = dropVersions(entry.row.fileName, entry.id); !dropped)
        return dropped;
    Statement remove(db_, "DELETE FROM t_Bin WHERE BinId = ?1");
    remove.bind(1, entry.id);
    return ranOn(db_, remove);
}

Result<void> HistoryTables::moveVersions(const QString& from, std::optional<std::int64_t> fromBin,
                                         const QString& to, std::optional<std::int64_t> toBin)
{
    if (!db_.hasTableOrView("t_PageVersion", "table"))
        return {};
    // IS, not "=", because in SQL NULL = NULL is not true; IS matches a null BinId as well as a
    // number. Parameters 1 and 2 say where the versions are, 3 and 4 where they go.
    Statement move(db_, "UPDATE t_PageVersion SET FileName = ?3, BinId = ?4 "
                        "WHERE FileName = ?1 AND BinId IS ?2");
    move.bind(1, from);
    bindBin(move, 2, fromBin);
    move.bind(3, to);
    bindBin(move, 4, toBin);
    return ranOn(db_, move);
}

Result<void> HistoryTables::dropVersions(const QString& fileName, std::optional<std::int64_t> bin)
{
    if (!db_.hasTableOrView("t_PageVersion", "table"))
        return {};
    // A null bin drops the listed page's versions and a number drops those of that entry; IS
    // serves both.
    Statement drop(db_, "DELETE FROM t_PageVersion WHERE FileName = ?1 AND BinId IS ?2");
    drop.bind(1, fileName);
    bindBin(drop, 2, bin);
    return ranOn(db_, drop);
}

} // namespace pkp
