// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_database.h"

#include "app_version.h"
#include "main_columns.h"
#include "maintenance.h"
#include "project_checks.h"
#include "store_maintenance_messages.h"
#include "store_messages.h"
#include "template_shapes.h"
#include "text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace pkp {

namespace {

// The two reads a project must answer; a file whose tables lack a field fails to prepare them.
constexpr const char* kReadMainRecord = PKP_READ_MAIN_RECORD;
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

// The engine makes its journal beside the file: a folder that takes no new file takes no commit.
bool folderTakesFiles(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return true;
    return errno != EACCES && errno != EROFS && errno != EPERM;
}

QString withPath(const char* lead, const QString& path)
{
    return text(lead) + QDir::toNativeSeparators(path) + QLatin1Char(')');
}

Failure pagesUnreadable(const QString& error)
{
    return failure(error + QLatin1Char('\n') + text(msg::kPagesUnreadable) +
                   text(msg::kRepairHint));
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

QString realProjectPath(const QString& path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

Result<void> ProjectDatabase::open(const QString& given, Check check)
{
    close();
    const QString path = realProjectPath(given);
    if (!db_.openExclusive(path))
        return failure(db_.lastError());
    auto refuse = [this](const QString& error) {
        mainUpdate_.reset();
        pageTable_.release();
        loaded_.reset();
        db_.close();
        return failure(error);
    };
    // The engine falls back to reading only when the file cannot be written; every commit
    // would then fail, or worse, land in files elsewhere.
    if (db_.isReadOnly())
        return refuse(withPath(msg::kProjectReadOnly, path));
    if (!folderTakesFiles(path))
        return refuse(withPath(msg::kProjectFolderReadOnly, path));
    if (!hasProjectTables())
        return refuse(text(msg::kNotAProject));
    if (const Result<void> same = matchesTemplateShapes(db_); !same)
        return refuse(same.error());
    // The structure check walks every page of the list's tables again: beside, it runs while
    // the rows are read.
    std::future<bool> soundBeside =
        askBeside(db_, path, [](Database& side) { return passesStructureCheck(side).ok(); });
    if (const Result<void> whole = readsWhole(); !whole)
        return refuse(whole.error());
    // After the rows, so a row that cannot be read is named as such; this finds the damage
    // that reads whole but would make the next commits store something else. Only a sound
    // answer from beside is taken: anything else is asked again here, and this one decides.
    if (!soundBeside.get()) {
        if (const Result<void> sound = passesStructureCheck(db_); !sound)
            return refuse(sound.error());
    }
    if (check == Check::TablesAndRecord && !hasMainRecord())
        return refuse(text(msg::kNotAProject));
    path_ = path;
    if (struct stat project{}; ::stat(QFile::encodeName(path).constData(), &project) == 0)
        projectFile_ = FileIdentity{project.st_dev, project.st_ino};
    // Held exclusively now: what interrupted maintenance runs left beside it is nobody's.
    removeProjectLeftovers(path);
    // A reader beside would not see what a write-ahead log holds; the history then checks here.
    if (!db_.keepsWriteAheadLog())
        wholeFileCheck_.start(path);
    return {};
}

void ProjectDatabase::close()
{
    // Not reported: the deferred text is in its page file, and its next save records it.
    if (isOpen())
        (void)history_.recordDeferred();
    history_.forgetCheck();
    settings_.forget();
    wholeFileCheck_.stop();
    mainUpdate_.reset();
    pageTable_.release();
    loaded_.reset();
    db_.close();
    path_.clear();
    projectFile_.reset();
}

QString ProjectDatabase::folder() const
{
    return path_.isEmpty() ? QString() : projectFolderOf(path_);
}

bool ProjectDatabase::isProjectFile(const QString& file) const
{
    if (path_.isEmpty())
        return false;
    // One file is one inode on one device, whatever names or links lead to it; every commit
    // asks this of index.htm, so the project's own was taken at open.
    struct stat other {};
    if (projectFile_ && ::stat(QFile::encodeName(file).constData(), &other) == 0)
        return other.st_dev == projectFile_->device && other.st_ino == projectFile_->inode;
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
    if (const auto main = readsEveryRow(db_, "SELECT * FROM t_Main"); !main)
        return failure(main.error() + QLatin1Char('\n') + text(msg::kMainUnreadable) +
                       text(msg::kRepairHint));
    return readLoadedPages();
}

// Counting the table's own rows proves them readable apart from the index on SortingKey, and
// gives the size of the list before it is read.
Result<std::size_t> ProjectDatabase::countStoredPages()
{
    Statement count(db_, "SELECT count(*) FROM t_Body NOT INDEXED");
    if (!count.step())
        return failure(count.failed() ? db_.lastError() : text(msg::kDamaged));
    return std::size_t(count.int64(0));
}

// One read through the index proves the list whole and is the one the loader shows. Each
// row goes into the page table's copy while it is at hand, as long as every row so far is
// what a full rewrite of the list would store. A list no full rewrite could store (too
// long, keys out of range or repeated) is refused before any commit can fail on it.
Result<void> ProjectDatabase::readLoadedPages()
{
    loaded_.reset();
    pageTable_.forget();
    const Result<std::size_t> counted = countStoredPages();
    if (!counted)
        return pagesUnreadable(counted.error());
    if (*counted > kMaxPages)
        return failure(text(msg::kPageLimit));
    std::vector<PageRow> pages;
    std::vector<PageRow> stored;
    pages.reserve(*counted);
    stored.reserve(*counted);
    bool asRewritten = true;
    SortingKeyCheck keys;
    Statement query(db_, kReadPages);
    while (query.step()) {
        const std::optional<std::int64_t> key = query.int64AsStored(0, asRewritten);
        if (Result<void> usable = keys.accept(key); !usable)
            return usable;
        asRewritten = asRewritten && key == std::int64_t(pages.size()) + 1;
        QString title = query.textAsStored(1, asRewritten);
        QString fileName = query.textAsStored(2, asRewritten);
        const int color = query.integerAsStored(3, 1, asRewritten);
        pages.push_back({std::move(title), std::move(fileName), color});
        if (asRewritten)
            stored.push_back(pages.back());
    }
    if (query.failed())
        return pagesUnreadable(db_.lastError());
    // A row the index has lost would silently drop a page from the list.
    if (pages.size() != *counted)
        return pagesUnreadable(text(msg::kDamaged));
    if (asRewritten)
        pageTable_.knowStored(std::move(stored));
    loaded_ = std::move(pages);
    return {};
}

Result<std::vector<PageRow>> ProjectDatabase::takeLoadedPages()
{
    if (!loaded_)
        return readPages();
    std::vector<PageRow> pages = std::move(*loaded_);
    loaded_.reset();
    return pages;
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
    // The same checked read as the opening's, so no read passes a shortened list for whole.
    if (const Result<void> read = readLoadedPages(); !read)
        return failureOf(read);
    std::vector<PageRow> pages = std::move(*loaded_);
    loaded_.reset();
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
    // A project opened where it was last opened is not written at all.
    Statement update(db_, "UPDATE t_Main SET FileName = ?1, FilePath = ?2 "
                          "WHERE rowid = (SELECT min(rowid) FROM t_Main) "
                          "AND (FileName IS NOT ?1 OR FilePath IS NOT ?2)");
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

Result<void> ProjectDatabase::storeMainFields(const MainPageState& fields)
{
    // Prepared once per open file: every commit runs it. With no alignment marked (?7 left
    // unbound) the stored value stays as it was.
    if (!mainUpdate_)
        mainUpdate_.emplace(db_, "UPDATE t_Main SET AplVersion = ?1, UpdateDate = ?2, "
                                 "MainTitle = ?3, BackName = ?4, BackURL = ?5, Color = ?6, "
                                 "EditLinkPosition = coalesce(?7, EditLinkPosition) "
                                 "WHERE rowid = (SELECT min(rowid) FROM t_Main)");
    Statement& update = *mainUpdate_;
    update.reset();
    update.bind(1, double(kAppVersion));
    update.bind(2, currentUpdateDate());
    update.bind(3, fields.mainTitle);
    update.bind(4, fields.backName);
    update.bind(5, fields.backUrl);
    update.bind(6, fields.color);
    if (fields.editLinkPosition >= 1 && fields.editLinkPosition <= 3)
        update.bind(7, fields.editLinkPosition);
    return updated(update);
}

Result<void> ProjectDatabase::saveProjectRecords(const MainPageState& fields,
                                                 std::span<const PageRow> pages,
                                                 const std::function<Result<void>()>& alongside)
{
    loaded_.reset();
    (void)history_.recordDeferred(); // what a save deferred comes before what follows it
    Result<void> saved = failure(QString());
    {
        Transaction transaction(db_);
        if (!transaction.begun())
            saved = failure(db_.lastError());
        else if (saved = storeMainFields(fields); saved)
            saved = pageTable_.store(pages);
        if (saved && alongside)
            saved = alongside();
        if (saved && !transaction.commit())
            saved = failure(db_.lastError());
    }
    // Whatever the engine kept of a failed transaction, the next store starts from scratch.
    if (!saved)
        pageTable_.forget();
    return saved;
}

Result<void> ProjectDatabase::inTransaction(const std::function<Result<void>()>& work)
{
    (void)history_.recordDeferred(); // what a save deferred comes before what follows it
    Transaction transaction(db_);
    if (!transaction.begun())
        return failure(db_.lastError());
    if (Result<void> done = work(); !done)
        return done;
    return transaction.commit();
}

Result<void> ProjectDatabase::saveProjectRecords(const MainPageState& state)
{
    return saveProjectRecords(state, state.pages);
}

} // namespace pkp
