// SPDX-License-Identifier: GPL-3.0-or-later
// What building the compacted copy beside its target and flushing it before the rename costs,
// against a bare VACUUM INTO straight to the destination with nothing flushed; and what the
// search for leftovers of ended runs costs.

#include "maintenance.h"
#include "project_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

} // namespace

BENCHMARK(BM_SweepLeftovers)->ArgName("files")->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// First argument: pages; second: into a new file (0), in place (1), bare VACUUM INTO (2).
BENCHMARK(BM_Compact)
    ->ArgNames({"pages", "kind"})
    ->ArgsProduct({{1000, 32767}, {kNewFile, kInPlace, kBareVacuum}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
