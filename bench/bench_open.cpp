// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a project in the main window, beside a floor: the same rows read with raw SQLite
// and handed to a list view of the same kind as the window's page list.

#include "bench_project.h"
#include "bench_targets.h"
#include "bench_timing.h"
#include "bench_window.h"
#include "text_rules.h"

#include <QAbstractListModel>
#include <QListView>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using bench::Clock;
using bench::timed;

// Times reopening a project in a window that already has it open, and compares that with reading
// the rows directly into a plain list model. BM_OpenFloor calls readRows(), which opens and closes
// its own connection on each call, then puts the titles behind a first entry for the new page and
// resets a TitleModel attached to a QListView. Both benchmarks check for one entry more than the
// number of pages, so 1000 pages must give 1001.
void BM_Open(benchmark::State& bench)
{
    bench::ProjectCopy project(int(bench.range(0)));
    bench::WindowUnderTest ui;
    // The first open stamps the copy's new folder; the timed ones open it where it lies.
    if (!project.ok() || !ui.open(project.file())) {
        bench.SkipWithError("cannot open the project");
        return;
    }
    for (auto _ : bench) {
        const bool opened = timed(bench, [&] { return ui.open(project.file()); });
        if (!opened || ui.pages().count() != bench.range(0) + 1) {
            bench.SkipWithError("open failed");
            break;
        }
    }
}

// The titles a list view shows, and nothing else.
class TitleModel : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat list has rows only under the invalid root index; a valid parent is an item and
        // has no children.
        return parent.isValid() ? 0 : int(titles_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Other roles get an invalid QVariant, which leaves the view to its defaults.
        if (role != Qt::DisplayRole || index.row() >= int(titles_.size()))
            return {};
        return titles_[std::size_t(index.row())];
    }
    void reset(std::vector<QString> titles)
    {
        // The titles may change only between these two calls, which tell attached views to drop
        // their old indexes and read the model afresh.
        beginResetModel();
        titles_ = std::move(titles);
        endResetModel();
    }

private:
    std::vector<QString> titles_;
};

// Only the title reaches the list; the other two columns are still read and converted, so their
// cost counts in the floor.
struct Row {
    QString title;
    QString fileName;
    int color;
};

constexpr const char* kListInOrder =
    "SELECT SortingKey, SubTitle, FileName, Color FROM q_Body ORDER BY SortingKey";

// The file opened and held as the program holds a project.
bool openHeld(const QString& file, sqlite3** db)
{
    return sqlite3_open_v2(file.toUtf8().constData(), db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
           sqlite3_exec(*db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) ==
               SQLITE_OK;
}

bool readRows(const QString& file, std::vector<Row>& rows)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    bool ok = openHeld(file, &db) &&
              sqlite3_prepare_v2(db, kListInOrder, -1, &query, nullptr) == SQLITE_OK;
    rows.clear();
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(query)) == SQLITE_ROW) {
        const auto text = [query](int column) {
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(query, column)),
                sqlite3_column_bytes(query, column));
        };
        rows.push_back({text(1), text(2), sqlite3_column_int(query, 3)});
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return ok && rc == SQLITE_DONE;
}

using RowReader = bool (*)(const QString& file, std::vector<Row>& rows);

// The rows read by `read` and handed to a list view of the window's kind.
void runFloor(benchmark::State& bench, RowReader read)
{
    bench::ProjectCopy project(int(bench.range(0)));
    TitleModel model;
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    std::vector<Row> rows;
    for (auto _ : bench) {
        const bool filled = timed(bench, [&] {
            if (!read(project.file(), rows))
                return false;
            std::vector<QString> titles;
            titles.reserve(rows.size() + 1);
            titles.push_back(QStringLiteral("＜新規＞"));
            for (const Row& row : rows)
                titles.push_back(row.title);
            model.reset(std::move(titles));
            return true;
        });
        if (!filled || model.rowCount() != bench.range(0) + 1) {
            bench.SkipWithError("floor failed");
            break;
        }
    }
}

void BM_OpenFloor(benchmark::State& bench)
{
    runFloor(bench, readRows);
}

// The floor with what an open must ask of every row of a file it did not write itself: the
// rows counted apart from the index, keys in order, text that is valid UTF-8 and free of the
// characters a list line refuses. The structure check runs beside the read, so it is left out.
bool readCheckedRows(const QString& file, std::vector<Row>& rows)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* query = nullptr;
    bool ok = openHeld(file, &db) &&
              sqlite3_prepare_v2(db, "SELECT count(*) FROM t_Body NOT INDEXED", -1, &count,
                                 nullptr) == SQLITE_OK &&
              sqlite3_step(count) == SQLITE_ROW &&
              sqlite3_prepare_v2(db, kListInOrder, -1, &query, nullptr) == SQLITE_OK;
    const auto counted = ok ? std::size_t(sqlite3_column_int64(count, 0)) : 0;
    rows.clear();
    rows.reserve(counted);
    std::int64_t lastKey = INT64_MIN;
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(query)) == SQLITE_ROW) {
        const auto text = [query, &ok](int column) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(query, column));
            const int size = sqlite3_column_bytes(query, column);
            QString value = QString::fromUtf8(bytes, size);
            if (value.contains(QChar::ReplacementCharacter) &&
                !QByteArrayView(bytes, size).isValidUtf8())
                ok = false;
            if (!pkp::isValidText(value))
                ok = false;
            return value;
        };
        const std::int64_t key = sqlite3_column_int64(query, 0);
        ok = ok && key != lastKey;
        lastKey = key;
        rows.push_back({text(1), text(2), sqlite3_column_int(query, 3)});
    }
    sqlite3_finalize(query);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return ok && rc == SQLITE_DONE && rows.size() == counted;
}

void BM_OpenFloorChecked(benchmark::State& bench)
{
    runFloor(bench, readCheckedRows);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("pages")->Arg(1000)->Arg(32767)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Open)->Apply(sizes);
BENCHMARK(BM_OpenFloor)->Apply(sizes);
BENCHMARK(BM_OpenFloorChecked)->Apply(sizes);

namespace {

const bool kTarget = bench::ratioTarget("BM_Open/pages:32767", "BM_OpenFloor/pages:32767", 1.0);
// The same target against the floor that asks what a file from elsewhere needs asked.
const bool kCheckedTarget =
    bench::ratioTarget("BM_Open/pages:32767", "BM_OpenFloorChecked/pages:32767", 1.0);

} // namespace
