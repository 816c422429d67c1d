// SPDX-License-Identifier: GPL-3.0-or-later
// What opening the project file alone costs now that every record is read and the file's
// structure checked before it is accepted, against the page read that loading the window
// does in any case.

#include "project_checks.h"
#include "project_database.h"
#include "sqlite_db.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A project of `pages` pages with titles of typical length, built once per size.
struct Project {
    QTemporaryDir dir;
    QString file;

    bool make(int pages)
    {
        if (!dir.isValid())
            return false;
        file = dir.path() + QStringLiteral("/bench.qph");
        if (!QFile::copy(QStringLiteral(POKOPE_TEMPLATE_PATH), file))
            return false;
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        pkp::ProjectDatabase db;
        if (!db.open(file, pkp::ProjectDatabase::Check::TablesOnly) ||
            !db.addMainRecord(file, dir.path() + QLatin1Char('/'), pages))
            return false;
        pkp::MainPageState state;
        state.mainTitle = QStringLiteral("わたしの旅行記　ホームページ");
        for (int i = 0; i < pages; ++i)
            state.pages.push_back({QStringLiteral("第%1回　京都の紅葉と嵐山散策").arg(i + 1),
                                   QStringLiteral("qph%1.htm").arg(i, 5, 10, QLatin1Char('0')),
                                   i % 7 + 1});
        return db.saveProjectRecords(state).ok();
    }
};

void BM_OpenStore(benchmark::State& bench)
{
    Project project;
    if (!project.make(int(bench.range(0)))) {
        bench.SkipWithError("cannot make the project");
        return;
    }
    for (auto _ : bench) {
        pkp::ProjectDatabase db;
        if (!db.open(project.file)) {
            bench.SkipWithError("open failed");
            return;
        }
    }
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

void BM_ReadPages(benchmark::State& bench)
{
    Project project;
    pkp::ProjectDatabase db;
    if (!project.make(int(bench.range(0))) || !db.open(project.file)) {
        bench.SkipWithError("cannot make the project");
        return;
    }
    for (auto _ : bench) {
        auto pages = db.readPages();
        if (!pages) {
            bench.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(pages->data());
    }
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

// The structural check alone, the part of the open that reads every page of the file once more.
void BM_StructureCheck(benchmark::State& bench)
{
    Project project;
    pkp::Database db;
    if (!project.make(int(bench.range(0))) || !db.openExclusive(project.file)) {
        bench.SkipWithError("cannot make the project");
        return;
    }
    for (auto _ : bench) {
        if (!pkp::passesStructureCheck(db)) {
            bench.SkipWithError("check failed");
            return;
        }
    }
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

} // namespace

BENCHMARK(BM_OpenStore)->Arg(10)->Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPages)->Arg(10)->Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructureCheck)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
