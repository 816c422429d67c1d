// SPDX-License-Identifier: GPL-3.0-or-later
// What building the compacted copy beside its target and flushing it before the rename costs,
// against a bare VACUUM INTO straight to the destination with nothing flushed; and what the
// search for leftovers of ended runs costs.

#include "bench_targets.h"
#include "maintenance.h"
#include "project_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string_view>

namespace {

bool makeProject(const QString& file, int pages)
{
    if (!QFile::copy(QStringLiteral(POKOPE_TEMPLATE_PATH), file))
        return false;
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    pkp::ProjectDatabase db;
    if (!db.open(file, pkp::ProjectDatabase::Check::TablesOnly) ||
        !db.addMainRecord(file, QStringLiteral("/"), pages))
        return false;
    pkp::MainPageState state;
    state.mainTitle = QStringLiteral("旅行記");
    for (int i = 0; i < pages; ++i)
        state.pages.push_back({QStringLiteral("第%1回　京都の紅葉と嵐山散策").arg(i + 1),
                               QStringLiteral("qph%1.htm").arg(i, 5, 10, QLatin1Char('0')), 1});
    return db.saveProjectRecords(state).ok();
}

enum Kind { kNewFile = 0, kInPlace = 1, kBareVacuum = 2 };

bool bareVacuum(const QString& source, const QString& destination)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(source.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
              SQLITE_OK;
    const QByteArray sql = "VACUUM INTO '" + destination.toUtf8() + "'";
    ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

void BM_Compact(benchmark::State& bench)
{
    const auto kind = Kind(bench.range(1));
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("site.qph"));
    const QString destination = dir.filePath(QStringLiteral("small.qph"));
    if (!makeProject(source, int(bench.range(0)))) {
        bench.SkipWithError("cannot make the project");
        return;
    }
    for (auto _ : bench) {
        bool ok = false;
        if (kind == kInPlace)
            ok = pkp::compactInPlace(source).ok();
        else if (kind == kNewFile)
            ok = pkp::compactDatabase(source, destination).ok();
        else
            ok = bareVacuum(source, destination);
        bench.PauseTiming();
        QFile::remove(destination);
        bench.ResumeTiming();
        if (!ok) {
            bench.SkipWithError("compaction failed");
            break;
        }
    }
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

// What opening a project spends looking for what ended runs left, in a folder of page files.
void BM_SweepLeftovers(benchmark::State& bench)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("site.qph"));
    for (int i = 0; i < bench.range(0); ++i) {
        QFile page(dir.filePath(QStringLiteral("qph%1.htm").arg(i, 5, 10, QLatin1Char('0'))));
        if (!page.open(QIODevice::WriteOnly)) {
            bench.SkipWithError("cannot write the page files");
            return;
        }
    }
    for (auto _ : bench)
        pkp::removeProjectLeftovers(project);
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

// A repair of a file that needs none: it is found intact and left as it was.
void repairIntact(benchmark::State& bench, int pages)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.qph"));
    if (!makeProject(file, pages)) {
        bench.SkipWithError("cannot make the project");
        return;
    }
    for (auto _ : bench) {
        if (!pkp::repairDatabase(file, QStringLiteral(POKOPE_TEMPLATE_PATH))) {
            bench.SkipWithError("repair failed");
            break;
        }
    }
}

// The least that can tell the file is intact: the engine's own check on a plain connection.
void BM_RepairFloor(benchmark::State& bench)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.qph"));
    if (!makeProject(file, int(bench.range(0)))) {
        bench.SkipWithError("cannot make the project");
        return;
    }
    const QByteArray path = file.toUtf8();
    for (auto _ : bench) {
        sqlite3* db = nullptr;
        sqlite3_stmt* check = nullptr;
        bool ok =
            sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW;
        ok = ok &&
             std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
        sqlite3_close(db);
        if (!ok) {
            bench.SkipWithError("check failed");
            break;
        }
    }
}

const bool kRepairs = [] {
    benchmark::RegisterBenchmark("BM_Repair/pages:32767/kind:intact", repairIntact, 32767)
        ->Unit(benchmark::kMillisecond);
    bench::ratioTarget("BM_Repair/pages:32767/kind:intact", "BM_RepairFloor/pages:32767", 1.1);
    return true;
}();

} // namespace

BENCHMARK(BM_RepairFloor)->ArgName("pages")->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepLeftovers)->ArgName("files")->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// First argument: pages; second: into a new file (0), in place (1), bare VACUUM INTO (2).
BENCHMARK(BM_Compact)
    ->ArgNames({"pages", "kind"})
    ->ArgsProduct({{1000, 32767}, {kNewFile, kInPlace, kBareVacuum}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runWithTargets(argc, argv);
}
