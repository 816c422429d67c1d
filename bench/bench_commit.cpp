// SPDX-License-Identifier: GPL-3.0-or-later
// What one commit of the main window costs after each kind of change, beside two floors:
// the least any program could do to store the same result and replace index.htm.

#include "bench_project.h"
#include "bench_targets.h"
#include "bench_timing.h"
#include "bench_window.h"

#include "app_version.h"
#include "index_page.h"
#include "page_file.h"
#include "page_list.h"
#include "project_database.h"
#include "text_file.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

using bench::Clock;
using bench::timed;

// Measures how long the main window's commit takes after one edit, and how long a hand-written
// store and file replacement take on a project of the same size. BM_Commit has Change make an
// edit, times commitMainPage alone, then has Change restore the list length outside the timing.
// runFloor encodes its rows and index bytes before its loop, so a timed pass is one FloorStore
// transaction followed, if that succeeded, by the file replacement. The static initializer near
// the end registers one commit benchmark per Kind and sets ratio targets, which refer to
// benchmarks by name, so names and targets must change together.
enum class Kind { Field, Title, Move, Delete, Add };

// The change a user makes before the commit, and the change that undoes it.
class Change {
public:
    Change(pkp::MainWindow& window, pkp::PageList& pages, Kind kind)
        : window_(window), pages_(pages), kind_(kind)
    {
    }

    // Field and Title alternate between two texts by the parity of the iteration, so each commit
    // has a real difference to store: iteration 1 sets the marked text, iteration 2 the plain one,
    // iteration 3 the marked one again.
    void make(int iteration)
    {
        pkp::PageList& pages = pages_;
        const int middle = pages.count() / 2;
        const QString mark = (iteration % 2) ? QStringLiteral("（改）") : QString();
        switch (kind_) {
        case Kind::Field:
            window_.findChild<QLineEdit*>(QStringLiteral("txt_MainTitle"))
                ->setText(QStringLiteral("わたしの旅行記") + mark);
            break;
        case Kind::Title: {
            pkp::PageRow row = pages.row(middle);
            row.title = QStringLiteral("第二回　奈良の大仏") + mark;
            pages.setRow(middle, row);
            break;
        }
        case Kind::Move:
            // The next iteration swaps the same two rows back, so this kind needs no undo and the
            // list never drifts from its first order by more than one swap.
            pages.swapRows(middle, middle + 1);
            break;
        case Kind::Delete:
            // The row has to be copied before it is removed, because undo rebuilds the page from
            // this copy.
            taken_ = pages.row(1);
            pages.removeRow(1);
            break;
        case Kind::Add:
            // Row zero supplies the new page's title and file name, so its old content is kept
            // here for undo to put back after it takes the new page out of row 1.
            reserved_ = pages.row(0);
            pages.setRow(0, {QStringLiteral("新しい旅の記録"), reserved_.fileName, 2});
            // The remainder is 7232, so each iteration passes the same file name.
            pages.insertNewPageFromRowZero(pkp::pageFileName(40000 % 32768));
            break;
        }
    }

    // Puts the list back as it was, for the kinds that change its length.
    bool undo()
    {
        pkp::PageList& pages = pages_;
        if (kind_ == Kind::Delete) {
            // Row zero is about to be overwritten with the deleted page, so it is read first; its
            // file name is handed to the insert below.
            const pkp::PageRow rowZero = pages.row(0);
            pages.setRow(0, taken_);
            pages.insertNewPageFromRowZero(rowZero.fileName);
        } else if (kind_ == Kind::Add) {
            pages.removeRow(1);
            pages.setRow(0, reserved_);
        } else {
            // Field, Title and Move leave the length alone and the next make reverses or replaces
            // their edit, so nothing needs committing here.
            return true;
        }
        // Commits the restored list outside the timed call. Without this the next timed commit
        // would carry the undo as well as the new change.
        return window_.commitMainPage();
    }

private:
    pkp::MainWindow& window_;
    pkp::PageList& pages_;
    Kind kind_;
    pkp::PageRow taken_;
    pkp::PageRow reserved_;
};

void BM_Commit(benchmark::State& bench, Kind kind)
{
    const int pages = int(bench.range(0));
    // A page is added to one less, so every kind commits a list of `pages` pages.
    bench::ProjectCopy project(kind == Kind::Add ? pages - 1 : pages);
    bench::WindowUnderTest ui;
    // The checks run left to right, so the window opens the project only if the copy was made.
    if (!project.ok() || !ui.openCommitted(project.file())) {
        bench.SkipWithError("cannot open the project");
        return;
    }
    Change change(*ui.window, ui.pages(), kind);
    int iteration = 0;
    for (auto _ : bench) {
        change.make(++iteration);
        const bool committed = timed(bench, [&] { return ui.window->commitMainPage(); });
        // Undo runs only after a successful commit, and the quiet check only after a successful
        // undo. SkipWithError does not leave the loop by itself, hence the break.
        if (!committed || !change.undo() || !ui.quiet()) {
            bench.SkipWithError("commit failed");
            break;
        }
    }
}

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Holds the text already encoded, so that the timed loop does no conversion for the page rows.
// SQLite is given pointers into these arrays, so they must stay unchanged while a row is being
// stored.
struct Utf8Row {
    QByteArray title;
    QByteArray fileName;
    int color;
};

// Raw SQLite, statements prepared once, the file held exclusively as the program holds it.
class FloorStore {
public:
    explicit FloorStore(const QString& file)
    {
        // The chain stops at the first failure and leaves the later statements null. The locking
        // mode is set before any transaction, so the lock, once taken, is kept between iterations
        // and not acquired anew for each.
        ok_ = sqlite3_open_v2(file.toUtf8().constData(), &db_,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
              exec(db_, "PRAGMA locking_mode=EXCLUSIVE") &&
              prepare(&main_, "UPDATE t_Main SET AplVersion = ?1, UpdateDate = ?2, "
                              "MainTitle = ?3, BackName = ?4, BackURL = ?5, Color = ?6, "
                              "EditLinkPosition = ?7 WHERE rowid = 1") &&
              prepare(&insert_, "INSERT INTO t_Body (SortingKey, SubTitle, FileName, Color) "
                                "VALUES (?1, ?2, ?3, ?4)") &&
              prepare(&oneRow_, "UPDATE t_Body SET SubTitle = ?1 WHERE SortingKey = ?2");
    }
    ~FloorStore()
    {
        // Statements go before the connection, since sqlite3_close refuses to close while any are
        // left. Finalizing a null statement does nothing, so this also works after a constructor
        // that stopped early.
        sqlite3_finalize(main_);
        sqlite3_finalize(insert_);
        sqlite3_finalize(oneRow_);
        sqlite3_close(db_);
    }
    bool ok() const { return ok_; }

    bool storeAll(const pkp::MainPageState& state, const std::vector<Utf8Row>& rows)
    {
        // BEGIN IMMEDIATE takes the write lock at once, so a lock conflict shows up here and not
        // halfway through the rows.
        bool ok =
            exec(db_, "BEGIN IMMEDIATE") && storeMain(state) && exec(db_, "DELETE FROM t_Body");
        int key = 0;
        for (const Utf8Row& row : rows) {
            if (!ok)
                break;
            // The key is raised before use, so sorting keys run from 1 in list order: 1000 rows
            // get 1 to 1000.
            sqlite3_bind_int(insert_, 1, ++key);
            sqlite3_bind_text(insert_, 2, row.title.constData(), int(row.title.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(insert_, 3, row.fileName.constData(), int(row.fileName.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int(insert_, 4, row.color);
            ok = sqlite3_step(insert_) == SQLITE_DONE;
            // A statement must be reset before it can be bound again for the next row. The reset
            // runs after a failed step too, so the statement is not left active when the
            // transaction ends.
            sqlite3_reset(insert_);
        }
        return finish(ok);
    }

    // Writes the main row and one title in a single transaction. An UPDATE that matches no row
    // also ends in SQLITE_DONE, so a key that is not in the table still counts as success.
    bool storeOneRow(const pkp::MainPageState& state, const QByteArray& title, int key)
    {
        bool ok = exec(db_, "BEGIN IMMEDIATE") && storeMain(state);
        if (ok) {
            sqlite3_bind_text(oneRow_, 1, title.constData(), int(title.size()), SQLITE_STATIC);
            sqlite3_bind_int(oneRow_, 2, key);
            ok = sqlite3_step(oneRow_) == SQLITE_DONE;
            sqlite3_reset(oneRow_);
        }
        return finish(ok);
    }

private:
    bool prepare(sqlite3_stmt** stmt, const char* sql)
    {
        return sqlite3_prepare_v2(db_, sql, -1, stmt, nullptr) == SQLITE_OK;
    }

    bool storeMain(const pkp::MainPageState& state)
    {
        // These arrays must live until the step is done, because SQLITE_STATIC makes SQLite read
        // them in place. A reset keeps old bindings, so all seven are bound afresh on each call
        // before stepping.
        const QByteArray date = pkp::currentUpdateDate().toUtf8();
        const QByteArray title = state.mainTitle.toUtf8();
        const QByteArray name = state.backName.toUtf8();
        const QByteArray url = state.backUrl.toUtf8();
        sqlite3_bind_double(main_, 1, double(pkp::kAppVersion));
        sqlite3_bind_text(main_, 2, date.constData(), int(date.size()), SQLITE_STATIC);
        sqlite3_bind_text(main_, 3, title.constData(), int(title.size()), SQLITE_STATIC);
        sqlite3_bind_text(main_, 4, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(main_, 5, url.constData(), int(url.size()), SQLITE_STATIC);
        sqlite3_bind_int(main_, 6, state.color);
        sqlite3_bind_int(main_, 7, state.editLinkPosition);
        const bool ok = sqlite3_step(main_) == SQLITE_DONE;
        sqlite3_reset(main_);
        return ok;
    }

    // The closing statement runs first and the earlier result is applied afterwards, so a rollback
    // that succeeds still returns false.
    bool finish(bool ok) { return exec(db_, ok ? "COMMIT" : "ROLLBACK") && ok; }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* main_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* oneRow_ = nullptr;
    bool ok_ = false;
};

// A temporary file beside the target, its data on disk, then renamed over the target; with
// `lasting`, the folder flushed after the rename, as the program does so that the new name
// survives a crash.
bool replaceFile(const QByteArray& path, const QByteArray& bytes, bool lasting = false)
{
    // Staying in the target's folder keeps the rename within one file system, where it replaces
    // the old file in a single step.
    const QByteArray temporary = path + ".floor";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as failure. The data is flushed before the rename, so the final name is
    // not given to content that has yet to reach the disk.
    const bool written =
        ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size() &&
        ::fdatasync(fd) == 0;
    // Close comes first in the condition so the descriptor is released even when the write failed;
    // the rename is reached only if both went well.
    if (::close(fd) != 0 || !written || std::rename(temporary.constData(), path.constData()) != 0)
        return false;
    if (!lasting)
        return true;
    // Keeps the trailing slash: "/a/b/index.htm" gives "/a/b/". A path with no slash gives an
    // empty folder, and the open below then fails.
    const QByteArray folder = path.left(path.lastIndexOf('/') + 1);
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    const bool flushed = dir >= 0 && ::fsync(dir) == 0;
    return (dir < 0 || ::close(dir) == 0) && flushed;
}

// How the floor writes index.htm: bare, with the folder flushed, or as the program does.
enum class IndexWrite { Bare, Lasting, Safe };

void runFloor(benchmark::State& bench, bool allRows, IndexWrite write = IndexWrite::Bare)
{
    const int pages = int(bench.range(0));
    bench::ProjectCopy project(pages);
    const pkp::MainPageState state = bench::makeState(pages);
    std::vector<Utf8Row> rows;
    for (const pkp::PageRow& page : state.pages)
        rows.push_back({page.title.toUtf8(), page.fileName.toUtf8(), page.color});
    // Built once before the loop, so the floors pay for writing the page but not for composing it.
    const QByteArray index = pkp::indexPageBytes(state);
    const QString safePath = project.folder() + QStringLiteral("index.htm");
    const QByteArray indexPath = safePath.toLocal8Bit();
    // Two titles taken in turn, so the single-row update changes the stored value each time;
    // iteration 1 uses the marked one.
    const QByteArray titles[] = {QStringLiteral("第二回　奈良の大仏").toUtf8(),
                                 QStringLiteral("第二回　奈良の大仏（改）").toUtf8()};
    FloorStore store(project.file());
    if (!project.ok() || !store.ok()) {
        bench.SkipWithError("cannot open the project");
        return;
    }
    int iteration = 0;
    for (auto _ : bench) {
        ++iteration;
        const bool done = timed(bench, [&] {
            // The single row is the middle one: key 500 of 1000 pages, 16383 of 32767.
            const bool stored = allRows
                                    ? store.storeAll(state, rows)
                                    : store.storeOneRow(state, titles[iteration % 2], pages / 2);
            if (write == IndexWrite::Safe)
                return stored && pkp::writeFileBytes(safePath, index).ok();
            return stored && replaceFile(indexPath, index, write == IndexWrite::Lasting);
        });
        if (!done) {
            bench.SkipWithError("floor failed");
            break;
        }
    }
}

void BM_FloorFull(benchmark::State& bench)
{
    runFloor(bench, true);
}

void BM_FloorOneRow(benchmark::State& bench)
{
    runFloor(bench, false);
}

// The same with the folder flushed after the rename, which the program's replace does.
void BM_FloorOneRowLasting(benchmark::State& bench)
{
    runFloor(bench, false, IndexWrite::Lasting);
}

// The same with index.htm put in place by the program's own safe replace: a fresh name no
// other run can take, locked against the sweep of leftovers, checked to be the file it made,
// the old file's access rights kept, flushed, renamed and its folder flushed.
void BM_FloorOneRowSafe(benchmark::State& bench)
{
    runFloor(bench, false, IndexWrite::Safe);
}

// index.htm put together and encoded from nothing, as the first commit after a start does;
// later commits copy the link lines of unchanged pages instead.
void BM_IndexBytes(benchmark::State& bench)
{
    const pkp::MainPageState state = bench::makeState(int(bench.range(0)));
    for (auto _ : bench) {
        const auto start = Clock::now();
        // DoNotOptimize keeps the unused result from being optimized away. The temporary is
        // destroyed at the end of this statement, so freeing it is timed too.
        benchmark::DoNotOptimize(pkp::indexPageBytes(state));
        bench.SetIterationTime(bench::seconds(Clock::now() - start));
    }
}

void sizes(benchmark::internal::Benchmark* b)
{
    // The argument name puts "pages:1000" or "pages:32767" into the benchmark names, which the
    // targets below spell out. Manual time means only the durations reported by the loops count.
    b->ArgName("pages")->Arg(1000)->Arg(32767)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The variable exists so that the lambda runs during static initialization, before main starts.
const bool registered = [] {
    const std::pair<const char*, Kind> kinds[] = {{"BM_Commit/kind:field", Kind::Field},
                                                  {"BM_Commit/kind:title", Kind::Title},
                                                  {"BM_Commit/kind:move", Kind::Move},
                                                  {"BM_Commit/kind:delete", Kind::Delete},
                                                  {"BM_Commit/kind:add", Kind::Add}};
    for (const auto& [name, kind] : kinds)
        sizes(benchmark::RegisterBenchmark(name, BM_Commit, kind));
    // Three kinds, two sizes and three floors give 18 targets, for example
    // "BM_Commit/kind:field/pages:1000" against "BM_FloorOneRow/pages:1000". Delete and add are
    // measured but get no target here.
    for (const char* kind : {"field", "title", "move"}) {
        for (const char* pages : {"1000", "32767"}) {
            bench::ratioTarget(std::string("BM_Commit/kind:") + kind + "/pages:" + pages,
                               std::string("BM_FloorOneRow/pages:") + pages, 1.1);
            bench::ratioTarget(std::string("BM_Commit/kind:") + kind + "/pages:" + pages,
                               std::string("BM_FloorOneRowLasting/pages:") + pages, 1.1);
            bench::ratioTarget(std::string("BM_Commit/kind:") + kind + "/pages:" + pages,
                               std::string("BM_FloorOneRowSafe/pages:") + pages, 1.1);
        }
    }
    return true;
}();

} // namespace

// Shares the sizes of the commit benchmarks, so each floor has a result for the same page counts.
BENCHMARK(BM_FloorFull)->Apply(sizes);
BENCHMARK(BM_FloorOneRow)->Apply(sizes);
BENCHMARK(BM_FloorOneRowLasting)->Apply(sizes);
BENCHMARK(BM_FloorOneRowSafe)->Apply(sizes);
BENCHMARK(BM_IndexBytes)->Apply(sizes);
