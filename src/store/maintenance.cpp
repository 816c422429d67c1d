// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance.h"

#include "history_copy.h"
#include "main_columns.h"
#include "page_salvage.h"
#include "sqlite_db.h"
#include "store_maintenance_messages.h"
#include "store_messages.h"
#include "system_errors.h"
#include "template_shapes.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>

namespace pkp {

namespace {

// Compacts and repairs project files by building the result in a staged file beside the target and
// putting it in place as the last step. The source is opened exclusively first and stays open
// throughout, so leftovers are cleared and the file replaced while it is held. compactInPlace()
// and repairDatabase() share replaceHeldFile() and differ in the function that fills the staged
// file. The markers here end the stems of staged names, by which later runs find what an earlier
// one left.
constexpr const char* kCompactMarker = "#condqphfiletemp#";
constexpr const char* kRepairMarker = "#repqphfiletemp#";
constexpr const char* kConversionMarker = "#cnvqphfiletemp#";
constexpr const char* kNewProjectMarker = "#newqphfiletemp#";

QString withReason(const char* lead, const QString& reason)
{
    return text(lead) + QStringLiteral(" (") + reason + QLatin1Char(')');
}

bool pathTaken(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is missing, so the link itself is asked
    // about too.
    return info.exists() || info.isSymLink();
}

QString existsError(const QString& path)
{
    return withReason(msg::kFileExists, QDir::toNativeSeparators(path));
}

Result<void> openExisting(Database& db, const QString& path)
{
    if (!db.openExclusive(path))
        return failure(db.lastError());
    return {};
}

// VACUUM INTO accepts an existing file only when it is empty, as a fresh staged file is.
Result<void> vacuumInto(Database& db, const QString& stagedPath)
{
    // The path is bound, so quotes in it need no escaping. SQLite refuses VACUUM inside a
    // transaction, so `db` must have none open.
    Statement vacuum(db, "VACUUM INTO ?1");
    vacuum.bind(1, stagedPath);
    if (vacuum.run())
        return {};
    return failure(db.lastError());
}

bool isIntact(Database& db)
{
    Statement check(db, "PRAGMA integrity_check");
    if (!check.step())
        return false;
    if (check.text(0) != QLatin1String("ok"))
        return false;
    // A sound file gives exactly one row, "ok". A second row means trouble, and a failed step must
    // not be taken for the end of the rows.
    return !check.step() && !check.failed();
}

Result<void> copyMainRecord(Database& old, Database& fresh)
{
    Statement read(old, PKP_READ_MAIN_RECORD);
    // No row has two causes, told apart in the message: the read failed, or the table is empty and
    // the file is not a project.
    if (!read.step())
        return failure(withReason(msg::kNoMainRecord,
                                  read.failed() ? old.lastError() : text(msg::kNotAProject)));
    Statement write(fresh, PKP_INSERT_MAIN_RECORD);
    // Columns count from 0 and parameters from 1: column 0 goes to ?1 and column 9 to ?10. The 10
    // must change along with PKP_MAIN_COLUMNS and the placeholders of the insert.
    for (int column = 0; column < 10; ++column)
        write.bindValueOf(column + 1, read, column);
    if (!write.run())
        return failure(fresh.lastError());
    return {};
}

} // namespace

QString compactTempStem(const QString& path)
{
    // Works on a full path and on a bare name alike: "a.db" gives "a.db#condqphfiletemp#". Staging
    // uses the path, the search for leftovers the name.
    return path + QLatin1String(kCompactMarker);
}

QString repairTempStem(const QString& path)
{
    return path + QLatin1String(kRepairMarker);
}

QString conversionTempStem(const QString& path)
{
    return path + QLatin1String(kConversionMarker);
}

QString newProjectTempStem(const QString& path)
{
    return path + QLatin1String(kNewProjectMarker);
}

void removeProjectLeftovers(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The project's own names from any run; staged names from runs on any file of the folder.
    removeLeftoversIn(info.absolutePath(),
                      {compactTempStem(name), repairTempStem(name), conversionTempStem(name),
                       newProjectTempStem(name)},
                      {QLatin1String(kCompactMarker), QLatin1String(kRepairMarker),
                       QLatin1String(kConversionMarker), QLatin1String(kNewProjectMarker),
                       writeTempMarker()});
}

Result<void> copyTemplateInto(const QString& templatePath, StagedFile& staged)
{
    if (!QFileInfo(templatePath).isFile())
        return failure(withReason(msg::kTemplateNotFound, QDir::toNativeSeparators(templatePath)));
    return staged.copyFrom(templatePath);
}

void removeDatabaseFile(const QString& path)
{
    QFile::remove(path);
    // SQLite names its rollback journal this way. One left behind could be taken for the journal
    // of a later file of the same name and rolled back into it.
    QFile::remove(path + QStringLiteral("-journal"));
}

Result<void> compactDatabase(const QString& source, const QString& destination)
{
    // Asked before the source is opened or anything is staged, so a refusal leaves no trace.
    if (pathTaken(destination))
        return failure(existsError(destination));
    Database db;
    if (auto opened = openExisting(db, source); !opened)
        return opened;
    // Only runs that have ended left these: a live run holds its file's lock.
    const QFileInfo target(destination);
    removeLeftoversIn(target.absolutePath(), {compactTempStem(target.fileName())},
                      {QLatin1String(kCompactMarker)});
    StagedFile staged;
    if (auto created = staged.create(compactTempStem(destination)); !created)
        return created;
    if (auto vacuumed = vacuumInto(db, staged.path()); !vacuumed)
        return vacuumed;
    return staged.commitAsNew(destination);
}

Result<void> replaceHeldFile(const QString& path, const QString& stem, const QString& templatePath,
                             const std::function<Result<void>(const QString&)>& fill)
{
    StagedFile staged;
    if (auto created = staged.create(stem); !created)
        return created;
    // Without a template the staged file stays empty, as VACUUM INTO needs it; a rebuild starts
    // from a copy of the template.
    if (!templatePath.isEmpty()) {
        if (auto copied = copyTemplateInto(templatePath, staged); !copied)
            return copied;
    }
    // A failure here returns before commitOver(), so the file at `path` stays as it was.
    if (auto filled = fill(staged.path()); !filled)
        return filled;
    // Copied while the old file is still there to be asked; its replacement would otherwise keep
    // the permissions of the staged file.
    QFile::setPermissions(staged.path(), QFile::permissions(path));
    return staged.commitOver(path);
}

Result<void> compactInPlace(const QString& path)
{
    Database db;
    if (auto opened = openExisting(db, path); !opened)
        return opened;
    // Comes after the exclusive open, so nothing is removed when the file is in use elsewhere.
    removeProjectLeftovers(path);
    return replaceHeldFile(path, compactTempStem(path), QString(),
                           [&db](const QString& staged) { return vacuumInto(db, staged); });
}

namespace {

// Fills the staged template copy from every record of `old` that can be read.
Result<void> rebuildInto(Database& old, const QString& stagedPath)
{
    Database fresh;
    if (!fresh.openExclusive(stagedPath))
        return failure(fresh.lastError());
    // One transaction spans the whole rebuild. `fresh` is local, so its connection is gone before
    // replaceHeldFile() moves the staged file into place.
    Transaction transaction(fresh);
    if (!transaction.begun())
        return failure(fresh.lastError());
    if (auto main = copyMainRecord(old, fresh); !main)
        return main;
    if (auto pages = copyReadablePages(old, fresh); !pages)
        return pages;
    // Numbers the pages already in `fresh`, so it must follow their copying.
    if (auto numbered = numberPagesInListOrder(fresh); !numbered)
        return numbered;
    if (auto history = copyReadableHistory(old, fresh); !history)
        return history;
    if (!transaction.commit())
        return failure(fresh.lastError());
    return {};
}

} // namespace

Result<void> repairDatabase(const QString& path, const QString& templatePath)
{
    Database old;
    if (auto opened = openExisting(old, path); !opened)
        return opened;
    removeProjectLeftovers(path);
    // Repeated keys and shapes not the template's pass the engine's check, but opening refuses
    // them until the file is rebuilt. They are asked beside while the engine checks; only a
    // "neither" from there is taken, anything else is asked again here.
    std::future<bool> keptBeside = askBeside(old, path, [](Database& side) {
        return !sortingKeysRepeat(side) && matchesTemplateShapes(side).ok();
    });
    const bool intact = isIntact(old);
    // get() waits for the answer from the side. A true one settles it; after a false one the same
    // two questions are put to the held connection, whose answer counts.
    const bool kept = keptBeside.get() || (!sortingKeysRepeat(old) && matchesTemplateShapes(old));
    // A file that passes both is left as it is, and the template is not needed.
    if (intact && kept)
        return {};
    // Damaged pages are read with every cell checked, so nothing is read from beyond a page.
    (void)old.exec("PRAGMA cell_size_check=ON");

    return replaceHeldFile(path, repairTempStem(path), templatePath,
                           [&old](const QString& staged) { return rebuildInto(old, staged); });
}

} // namespace pkp
