// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert.h"

#include "app_version.h"
#include "history_copy.h"
#include "main_columns.h"
#include "maintenance.h"
#include "project_database.h"
#include "sqlite_db.h"
#include "store_maintenance_messages.h"
#include "store_messages.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pkp {

namespace {

// Stamps written by a single-precision 1.21 are slightly above 1.21 and keep their alignment.
constexpr double kFirstStampWithAlignment = 1.21;

// Compares the folders with links resolved. canonicalPath() is empty for a folder that does not
// exist; then the cleaned absolute paths are compared as text instead.
bool isApplicationFolder(const QString& folder, const QString& templatePath)
{
    const QString projectFolder = QDir(folder).canonicalPath();
    const QString appFolder = QFileInfo(templatePath).absoluteDir().canonicalPath();
    if (projectFolder.isEmpty() || appFolder.isEmpty())
        return QDir::cleanPath(QDir(folder).absolutePath()) ==
               QDir::cleanPath(QFileInfo(templatePath).absolutePath());
    return projectFolder == appFolder;
}

bool samePath(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

Failure failedIn(const Database& db)
{
    return failure(db.lastError());
}

Result<std::int64_t> countRows(Database& db, const char* sql)
{
    // count(*) gives one row even for an empty table, so no row here means the query failed.
    Statement count(db, sql);
    if (!count.step())
        return failedIn(db);
    return count.int64(0);
}

// The settings record, stamped with this version; an old stamp resets the alignment.
Result<void> copyMainRecord(Database& old, Database& copy)
{
    Statement oldMain(old, "SELECT " PKP_MAIN_STAMPED_FIELDS " FROM t_Main ORDER BY rowid LIMIT 1");
    if (!oldMain.ok())
        return failedIn(old);
    // step() is false both for an empty table and for an error; failed() tells them apart, so that
    // a read error is not reported as a file that is no project.
    if (!oldMain.step()) {
        if (oldMain.failed())
            return failedIn(old);
        return failure(text(msg::kNoMainRecord) + QStringLiteral(" (") + text(msg::kNotAProject) +
                       QLatin1Char(')'));
    }
    Statement newMain(copy, PKP_INSERT_MAIN_RECORD);
    if (!newMain.ok())
        return failedIn(copy);
    // Parameters 1 and 2 are new values. Old columns 1 to 7 go to parameters 3 to 9, and column 8,
    // the alignment, to 10. Column 0 is the old stamp, which is only compared below, never copied.
    // A change to the field list or the insert must keep these positions in step.
    newMain.bind(1, double(kAppVersion));
    newMain.bind(2, currentUpdateDate());
    for (int column = 1; column <= 7; ++column)
        newMain.bindValueOf(column + 2, oldMain, column);
    // A stamp of 1.2 gets alignment 1; a stamp of 1.22 keeps the value stored in column 8.
    if (oldMain.real(0) < kFirstStampWithAlignment) // a null stamp reads as 0
        newMain.bind(10, 1);
    else
        newMain.bindValueOf(10, oldMain, 8);
    if (!newMain.run())
        return failedIn(copy);
    return {};
}

// Every page as stored; the value is the number of pages copied.
Result<std::int64_t> copyPageRecords(Database& old, Database& copy)
{
    Statement oldPages(old, "SELECT SortingKey, SubTitle, FileName, Color FROM q_Body");
    Statement newPage(copy, "INSERT INTO q_Body (SortingKey, SubTitle, FileName, Color) "
                            "VALUES (?1, ?2, ?3, ?4)");
    if (!oldPages.ok())
        return failedIn(old);
    if (!newPage.ok())
        return failedIn(copy);
    std::int64_t copied = 0;
    while (oldPages.step()) {
        // The one prepared insert serves all pages, so it must be reset before it takes the next
        // page's values.
        newPage.reset();
        for (int column = 0; column < 4; ++column)
            newPage.bindValueOf(column + 1, oldPages, column);
        if (!newPage.run())
            return failedIn(copy);
        ++copied;
    }
    // An error ends the loop just as the last row does. Without this check a read broken off
    // midway would pass for a finished copy.
    if (oldPages.failed())
        return failedIn(old);
    return copied;
}

// The old file goes only once the copy demonstrably holds everything it had.
Result<void> checkEverythingCopied(Database& old, Database& copy, std::int64_t copied)
{
    const auto oldMainCount = countRows(old, "SELECT count(*) FROM t_Main");
    const auto oldPageCount = countRows(old, "SELECT count(*) FROM t_Body");
    const auto newMainCount = countRows(copy, "SELECT count(*) FROM t_Main");
    const auto newPageCount = countRows(copy, "SELECT count(*) FROM t_Body");
    if (!oldMainCount || !oldPageCount)
        return failedIn(old);
    if (!newMainCount || !newPageCount)
        return failedIn(copy);
    // The old file may hold several settings records, of which only the first by rowid was copied,
    // so the copy must have exactly one. Pages were read through q_Body but are counted in t_Body:
    // with 12 rows in the table and 11 delivered by q_Body, `copied` is 11 and the conversion
    // stops.
    if (*oldMainCount < 1 || *newMainCount != 1 || *newPageCount != *oldPageCount ||
        copied != *oldPageCount)
        return failure(text(msg::kRecordsMissing));
    return {};
}

// Fills the copy from the old file inside one transaction.
Result<void> copyRecords(Database& old, Database& copy)
{
    Transaction transaction(copy);
    if (!transaction.begun())
        return failedIn(copy);
    if (auto main = copyMainRecord(old, copy); !main)
        return main;
    const Result<std::int64_t> copied = copyPageRecords(old, copy);
    if (!copied)
        return failureOf(copied);
    // Runs before the commit; the copy's own connection already sees the rows just inserted, so a
    // shortfall is found while nothing is final.
    if (auto complete = checkEverythingCopied(old, copy, *copied); !complete)
        return complete;
    if (auto history = copyHistoryTables(old, copy); !history)
        return history;
    if (!transaction.commit())
        return failedIn(copy);
    return {};
}

// Fills the staged template copy; it is closed again before it is renamed.
Result<void> fillCopy(Database& old, const QString& stagedPath)
{
    Database copy;
    if (!copy.openExclusive(stagedPath))
        return failedIn(copy);
    return copyRecords(old, copy);
}

} // namespace

// Adds the slash only where it is lacking: "/a" and "/a/" both give "/a/q_pkphtm.qpa".
QString conversionCopyPath(const QString& folder)
{
    const QString name = QStringLiteral("q_pkphtm.qpa");
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Both refusals come before the old file is opened or anything is removed, so a refused conversion
// leaves the folder untouched. The old file is then locked, leftovers are cleared, and the
// replacement is filled from it through a callback.
Result<void> convertOldProject(const QString& folder, const QString& path,
                               const QString& templatePath)
{
    // There the copy would land on the template itself.
    if (isApplicationFolder(folder, templatePath))
        return failure(text(msg::kConvertInAppFolder));
    const QString legacyCopy = conversionCopyPath(folder);
    // The file at `legacyCopy` is deleted below; a project that bears this name itself would be
    // deleted with it.
    if (samePath(legacyCopy, path))
        return failure(text(msg::kConvertNameClash));

    // Must outlive the replaceHeldFile() call: the callback reads through it by reference, and its
    // exclusive hold keeps others from changing the project while it is copied.
    Database old;
    if (!old.openExclusive(path))
        return failure(old.lastError());
    // Held exclusively now, so what earlier runs left beside it is no longer anybody's.
    removeProjectLeftovers(path);
    removeDatabaseFile(legacyCopy);

    // The callback gets the path of the staged file and hands back a Result, so that a failed fill
    // is reported with its reason.
    return replaceHeldFile(path, conversionTempStem(path), templatePath,
                           [&old](const QString& staged) { return fillCopy(old, staged); });
}

} // namespace pkp
