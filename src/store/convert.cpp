#include "convert.h"

#include "app_version.h"
#include "maintenance.h"
#include "project_database.h"
#include "raw_statement.h"
#include "sqlite_db.h"
#include "store_maintenance_messages.h"
#include "store_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pkp {

namespace {

// Stamps written by a single-precision 1.21 are slightly above 1.21 and keep their alignment.
constexpr double kFirstStampWithAlignment = 1.21;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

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

Result<std::int64_t> countRows(Database& db, const char* sql)
{
    RawStatement count(db, sql);
    if (count.step() != SQLITE_ROW)
        return failure(db.lastError());
    return count.int64(0);
}

// Fills the copy from the old file inside one transaction; false leaves the error in `copy`
// or in `old`, whichever failed, and `error` names it.
bool copyRecords(Database& old, Database& copy, QString& error)
{
    auto failWith = [&error](const Database& db) {
        error = db.lastError();
        return false;
    };

    Transaction transaction(copy);
    if (!transaction.begun())
        return failWith(copy);

    RawStatement oldMain(old, "SELECT AplVersion, FileName, FilePath, HtmlCounter, MainTitle, "
                              "BackName, BackURL, Color, EditLinkPosition "
                              "FROM t_Main ORDER BY rowid LIMIT 1");
    if (!oldMain.ok())
        return failWith(old);
    const int mainRc = oldMain.step();
    if (mainRc == SQLITE_DONE) {
        error = text(msg::kNoMainRecord) + QStringLiteral(" (") + text(msg::kNotAProject) +
                QLatin1Char(')');
        return false;
    }
    if (mainRc != SQLITE_ROW)
        return failWith(old);

    RawStatement newMain(copy, "INSERT INTO t_Main (AplVersion, UpdateDate, FileName, FilePath, "
                               "HtmlCounter, MainTitle, BackName, BackURL, Color, "
                               "EditLinkPosition) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    if (!newMain.ok())
        return failWith(copy);
    newMain.bindDouble(1, double(kAppVersion));
    newMain.bindText(2, currentUpdateDate());
    for (int column = 1; column <= 7; ++column)
        newMain.bindFrom(column + 2, oldMain, column);
    const double oldStamp = oldMain.isNull(0) ? 0.0 : oldMain.real(0);
    if (oldStamp < kFirstStampWithAlignment)
        newMain.bindInt64(10, 1);
    else
        newMain.bindFrom(10, oldMain, 8);
    if (!newMain.run())
        return failWith(copy);

    RawStatement oldPages(old, "SELECT SortingKey, SubTitle, FileName, Color FROM q_Body");
    RawStatement newPage(copy, "INSERT INTO q_Body (SortingKey, SubTitle, FileName, Color) "
                               "VALUES (?1, ?2, ?3, ?4)");
    if (!oldPages.ok())
        return failWith(old);
    if (!newPage.ok())
        return failWith(copy);
    std::int64_t copied = 0;
    for (;;) {
        const int rc = oldPages.step();
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            return failWith(old);
        newPage.reset();
        for (int column = 0; column < 4; ++column)
            newPage.bindFrom(column + 1, oldPages, column);
        if (!newPage.run())
            return failWith(copy);
        ++copied;
    }

    // The old file goes only once the copy demonstrably holds everything it had.
    const auto oldMainCount = countRows(old, "SELECT count(*) FROM t_Main");
    const auto oldPageCount = countRows(old, "SELECT count(*) FROM t_Body");
    const auto newMainCount = countRows(copy, "SELECT count(*) FROM t_Main");
    const auto newPageCount = countRows(copy, "SELECT count(*) FROM t_Body");
    if (!oldMainCount || !oldPageCount)
        return failWith(old);
    if (!newMainCount || !newPageCount)
        return failWith(copy);
    if (*oldMainCount < 1 || *newMainCount != 1 || *newPageCount != *oldPageCount ||
        copied != *oldPageCount) {
        error = text(msg::kRecordsMissing);
        return false;
    }

    if (!transaction.commit())
        return failWith(copy);
    return true;
}

} // namespace

QString conversionCopyPath(const QString& folder)
{
    const QString name = QStringLiteral("q_pkphtm.qpa");
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

Result<void> convertOldProject(const QString& folder, const QString& path,
                               const QString& templatePath)
{
    // There the copy would land on the template itself.
    if (isApplicationFolder(folder, templatePath))
        return failure(text(msg::kConvertInAppFolder));
    const QString legacyCopy = conversionCopyPath(folder);
    if (samePath(legacyCopy, path))
        return failure(text(msg::kConvertNameClash));

    Database old;
    if (!old.openExclusive(path))
        return failure(old.lastError());
    // Held exclusively now, so what earlier runs left beside it is no longer anybody's.
    removeProjectLeftovers(path);
    removeDatabaseFile(legacyCopy);

    StagedFile staged;
    if (auto created = staged.create(conversionTempStem(path)); !created)
        return created;
    if (auto copied = copyTemplateInto(templatePath, staged); !copied)
        return copied;
    QString error;
    {
        Database copy;
        if (!copy.openExclusive(staged.path()))
            return failure(copy.lastError());
        if (!copyRecords(old, copy, error))
            return failure(error.isEmpty() ? text(msg::kRecordsMissing) : error);
        // The copy closes here, before it is renamed.
    }
    QFile::setPermissions(staged.path(), QFile::permissions(path));
    // Renamed while the old file is still held, so nobody writes to it in between.
    return staged.commitOver(path);
}

} // namespace pkp
