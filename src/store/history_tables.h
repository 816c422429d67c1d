// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project_types.h"
#include "result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace pkp {

class Database;
class WholeFileCheck;

// Earlier versions kept per page; the row holding the page's current text comes on top.
inline constexpr int kKeptVersions = 50;

// One earlier version of a page: what the editor showed of it, and when it was saved.
struct PageVersion {
    std::int64_t id = 0;
    QString savedAt; // ISO-8601 local date and time
    QString title;
    int color = 1;
    QString text; // "\n" line breaks, as the editor holds it

    bool sameContent(const PageVersion& other) const
    {
        return title == other.title && color == other.color && text == other.text;
    }
};

// What the list of earlier versions shows of one: all but its text, whose size it gives.
struct VersionSummary {
    std::int64_t id = 0;
    QString savedAt;
    QString title;
    int color = 1;
    std::int64_t textBytes = 0;          // the text as stored, UTF-8
    std::optional<qsizetype> textLength; // in characters; none for a text past the limit
};

// A deleted page: its row as it was listed and the bytes of its file (null when it had none).
struct BinEntry {
    std::int64_t id = 0;
    QString deletedAt;
    int sortingKey = 0;
    PageRow row;
    QByteArray fileBytes;
};

// The page history (t_PageVersion) and the bin (t_Bin) of one open project file. Projects
// made before these tables existed gain them at their first write; until then every read
// finds nothing. Every write runs inside the caller's transaction, except record() and
// recordDeferred(), which make their own.
class HistoryTables {
public:
    // `early`, when given, is the check of the whole file started as the project opened.
    explicit HistoryTables(Database& db, WholeFileCheck* early = nullptr) : db_(db), early_(early)
    {
    }

    bool exist();
    // Forgets the check of the file and anything deferred, for the next file opened.
    void forgetCheck()
    {
        wholeFileChecked_ = false;
        deferred_.clear();
        knownNewest_.reset();
    }
    // Creates whichever of the two tables the file lacks, as the template defines them.
    Result<void> ensure();

    // The versions of the listed page in `fileName`, newest first.
    Result<std::vector<PageVersion>> versions(const QString& fileName);
    Result<std::optional<PageVersion>> newestVersion(const QString& fileName);
    // The same without their texts: a text is counted only when it is at most `mostBytes`
    // long, and a title or time is read no further than a list shows it, so a huge value
    // costs nothing here.
    Result<std::vector<VersionSummary>> versionSummaries(const QString& fileName,
                                                         std::int64_t mostBytes);
    // One version whole; none when its text is larger than `mostBytes`, which is not read.
    Result<std::optional<PageVersion>> versionWithText(std::int64_t id, std::int64_t mostBytes);
    // Adds a version and drops the oldest beyond `keep`; the value is the new version's id.
    Result<std::int64_t> addVersion(const QString& fileName, const PageVersion& version, int keep);
    Result<void> removeVersion(std::int64_t id);
    // Records `versions` (oldest first) as the page's newest, in a transaction of its own,
    // leaving out each that holds what the newest already does: nothing written, no commit,
    // when none is new. Keeps kKeptVersions besides the newest. The values are the new ids.
    Result<std::vector<std::int64_t>> record(const QString& fileName,
                                             std::vector<PageVersion> versions);

    // A version to record at the next chance rather than now: its text is safe in its page
    // file meanwhile. A later one for the same page takes its place.
    void defer(const QString& fileName, const PageVersion& version);
    bool hasDeferred() const { return !deferred_.empty(); }
    // Records what was deferred; it is dropped whether or not that succeeds, as a later save
    // finds an unrecorded text and records it first. Never inside another transaction.
    Result<void> recordDeferred();

    // Puts a page into the bin and its versions with it; the value is the entry's id.
    Result<std::int64_t> addToBin(const BinEntry& entry);
    // Every entry, newest first; `withBytes` false leaves the file bytes out.
    Result<std::vector<BinEntry>> binEntries(bool withBytes = true);
    Result<BinEntry> binEntry(std::int64_t id);
    // Takes the entry out of the bin; its versions become those of the listed page `fileName`.
    Result<void> restoreFromBin(const BinEntry& entry, const QString& fileName);
    // Removes the entry and its versions for good.
    Result<void> purgeFromBin(const BinEntry& entry);

private:
    Result<void> checkedOnce();
    QString cappedText(const char* column, std::int64_t id, int most);
    // The listed page's versions, newest first, with `limit` (an SQL LIMIT clause or "").
    Result<std::vector<PageVersion>> listedVersions(const QString& fileName, const char* limit);
    Result<void> moveVersions(const QString& from, std::optional<std::int64_t> fromBin,
                              const QString& to, std::optional<std::int64_t> toBin);
    Result<void> dropVersions(const QString& fileName, std::optional<std::int64_t> bin);

    // Those of `versions` that would each change what the page's newest version holds.
    Result<std::vector<PageVersion>> unrecorded(const QString& fileName,
                                                std::vector<PageVersion> versions);
    // The page's newest version to compare with, taken from knownNewest_ while it still is.
    Result<std::optional<PageVersion>> newestToCompare(const QString& fileName);
    Result<std::optional<std::int64_t>> newestId(const QString& fileName);

    // The newest version of one page as this connection last recorded or read it, so that
    // recording that page again needs no read of a text it wrote itself; any other write to
    // the tables forgets it, and its id is checked against the stored newest before use.
    struct KnownNewest {
        QString fileName;
        PageVersion version;
    };

    struct DeferredVersion {
        QString fileName;
        PageVersion version;
    };

    Database& db_;
    WholeFileCheck* early_;
    bool wholeFileChecked_ = false;
    std::vector<DeferredVersion> deferred_;
    std::optional<KnownNewest> knownNewest_;
};

} // namespace pkp
