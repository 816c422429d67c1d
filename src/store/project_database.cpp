#include "project_database.h"

#include "app_version.h"
#include "maintenance.h"
#include "store_maintenance_messages.h"
#include "store_messages.h"
#include "text.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace pkp {

namespace {

// The two reads a project must answer; a file whose tables lack a field fails to prepare them.
constexpr const char* kReadMainRecord =
    "SELECT AplVersion, UpdateDate, FileName, FilePath, HtmlCounter, "
    "MainTitle, BackName, BackURL, Color, EditLinkPosition "
    "FROM t_Main ORDER BY rowid LIMIT 1";
constexpr const char* kReadPages =
    "SELECT SortingKey, SubTitle, FileName, Color FROM q_Body ORDER BY SortingKey";

// Steps through every row; the engine's error when one cannot be read.
Result<void> readsEveryRow(Database& db, const char* sql)
{
    Statement query(db, sql);
    while (query.step()) {
    }
    if (query.failed())
        return failure(db.lastError());
    return {};
}

QString absoluteClean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString currentUpdateDate()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

QString projectFolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        return path.left(slash + 1);
    return QDir::currentPath() + QLatin1Char('/');
}

Result<void> ProjectDatabase::open(const QString& path, Check check)
{
    close();
    if (!db_.openExclusive(path))
        return failure(db_.lastError());
    auto refuse = [this](const QString& error) {
        db_.close();
        return failure(error);
    };
    // The engine falls back to reading only when the file cannot be written; every commit
    // would then fail, or worse, land in files elsewhere.
    if (db_.isReadOnly())
        return refuse(text(msg::kProjectReadOnly) + QDir::toNativeSeparators(path) +
                      QLatin1Char(')'));
    if (!hasProjectTables())
        return refuse(text(msg::kNotAProject));
    if (const Result<void> whole = readsWhole(); !whole)
        return refuse(whole.error());
    if (check == Check::TablesAndRecord && !hasMainRecord())
        return refuse(text(msg::kNotAProject));
    path_ = path;
    // Held exclusively now: what interrupted maintenance runs left beside it is nobody's.
    removeProjectLeftovers(path);
    return {};
}

void ProjectDatabase::close()
{
    db_.close();
    path_.clear();
}

QString ProjectDatabase::folder() const
{
    return path_.isEmpty() ? QString() : projectFolderOf(path_);
}

bool ProjectDatabase::isProjectFile(const QString& file) const
{
    if (path_.isEmpty())
        return false;
    const QFileInfo project(path_);
    const QFileInfo other(file);
    if (other.exists() && project.exists())
        return other.canonicalFilePath() == project.canonicalFilePath();
    return absoluteClean(file) == absoluteClean(path_);
}

bool ProjectDatabase::hasProjectTables()
{
    if (!db_.hasTableOrView("t_Main", "table") || !db_.hasTableOrView("t_Body", "table") ||
        !db_.hasTableOrView("q_Body", "view"))
        return false;
    return Statement(db_, kReadMainRecord).ok() && Statement(db_, kReadPages).ok();
}

bool ProjectDatabase::hasMainRecord()
{
    Statement query(db_, "SELECT 1 FROM t_Main LIMIT 1");
    return query.step();
}

// A damaged record refuses the file before anything is written to it.
Result<void> ProjectDatabase::readsWhole()
{
    const QString hint = text(msg::kRepairHint);
    if (const auto main = readsEveryRow(db_, "SELECT * FROM t_Main"); !main)
        return failure(main.error() + QLatin1Char('\n') + text(msg::kMainUnreadable) + hint);
    for (const char* sql : {"SELECT * FROM t_Body", kReadPages}) {
        if (const auto pages = readsEveryRow(db_, sql); !pages)
            return failure(pages.error() + QLatin1Char('\n') + text(msg::kPagesUnreadable) + hint);
    }
    return {};
}

Result<MainRecord> ProjectDatabase::readMainRecord()
{
    if (!db_.isOpen())
        return failure(text(msg::kNoMainRecord));
    Statement query(db_, kReadMainRecord);
    if (!query.step())
        return failure(query.failed() ? db_.lastError() : text(msg::kNoMainRecord));
    MainRecord record;
    record.hasStamp = !query.isNull(0);
    record.aplVersion = query.real(0);
    record.updateDate = query.text(1);
    record.fileName = query.text(2);
    record.filePath = query.text(3);
    record.htmlCounter = query.integer(4, 0);
    record.mainTitle = query.text(5);
    record.backName = query.text(6);
    record.backUrl = query.text(7);
    record.color = query.integer(8, 1);
    record.editLinkPosition = query.integer(9, 1);
    return record;
}

Result<std::vector<PageRow>> ProjectDatabase::readPages()
{
    if (!db_.isOpen())
        return failure(text(msg::kNotAProject));
    std::vector<PageRow> pages;
    Statement query(db_, kReadPages);
    while (query.step())
        pages.push_back({query.text(1), query.text(2), query.integer(3, 1)});
    if (query.failed())
        return failure(db_.lastError());
    return pages;
}

Result<void> ProjectDatabase::updated(Statement& statement)
{
    if (!statement.run())
        return failure(db_.lastError());
    return {};
}

Result<void> ProjectDatabase::addMainRecord(const QString& fileName, const QString& filePath,
                                            int htmlCounter)
{
    Statement insert(db_,
                     "INSERT INTO t_Main (FileName, FilePath, HtmlCounter) VALUES (?1, ?2, ?3)");
    insert.bind(1, fileName);
    insert.bind(2, filePath);
    insert.bind(3, htmlCounter);
    return updated(insert);
}

Result<void> ProjectDatabase::stampLocation(const QString& fileName, const QString& filePath)
{
    Statement update(db_, "UPDATE t_Main SET FileName = ?1, FilePath = ?2 "
                          "WHERE rowid = (SELECT min(rowid) FROM t_Main)");
    update.bind(1, fileName);
    update.bind(2, filePath);
    return updated(update);
}

Result<void> ProjectDatabase::storeHtmlCounter(int htmlCounter)
{
    Statement update(db_, "UPDATE t_Main SET HtmlCounter = ?1 "
                          "WHERE rowid = (SELECT min(rowid) FROM t_Main)");
    update.bind(1, htmlCounter);
    return updated(update);
}

Result<void> ProjectDatabase::saveProjectRecords(const MainPageState& state)
{
    Transaction transaction(db_);
    if (!transaction.begun())
        return failure(db_.lastError());
    {
        // With no alignment marked the stored value stays as it was.
        Statement update(db_, "UPDATE t_Main SET AplVersion = ?1, UpdateDate = ?2, MainTitle = ?3, "
                              "BackName = ?4, BackURL = ?5, Color = ?6, "
                              "EditLinkPosition = coalesce(?7, EditLinkPosition) "
                              "WHERE rowid = (SELECT min(rowid) FROM t_Main)");
        update.bind(1, double(kAppVersion));
        update.bind(2, currentUpdateDate());
        update.bind(3, state.mainTitle);
        update.bind(4, state.backName);
        update.bind(5, state.backUrl);
        update.bind(6, state.color);
        if (state.editLinkPosition >= 1 && state.editLinkPosition <= 3)
            update.bind(7, state.editLinkPosition);
        if (!update.run())
            return failure(db_.lastError());
    }
    if (!db_.exec("DELETE FROM t_Body"))
        return failure(db_.lastError());
    // Straight into t_Body: the same rows q_Body's trigger would add, without its per-row cost.
    Statement insert(db_, "INSERT INTO t_Body (SortingKey, SubTitle, FileName, Color) "
                          "VALUES (?1, ?2, ?3, ?4)");
    int sortingKey = 0;
    for (const PageRow& page : state.pages) {
        // Bound without a copy; the bytes live until the row is stepped.
        const QByteArray title = page.title.toUtf8();
        const QByteArray fileName = page.fileName.toUtf8();
        insert.reset();
        insert.bind(1, ++sortingKey);
        insert.bindUtf8(2, title);
        insert.bindUtf8(3, fileName);
        insert.bind(4, page.color);
        if (!insert.run())
            return failure(db_.lastError());
    }
    if (!transaction.commit())
        return failure(db_.lastError());
    return {};
}

} // namespace pkp
