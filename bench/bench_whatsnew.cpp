// SPDX-License-Identifier: GPL-3.0-or-later
// A page save in a site at the page ceiling with the index's list of updates and last date on
// (whatsnew:1) and off (whatsnew:0). The editor's session has shown the page, as when the user
// presses 保存 again and again. The day's first save of the page puts it at the top of the list
// and so rewrites index.htm: it runs before the timed saves, its own time shown as first_ms.

#include "bench_project.h"
#include "bench_timing.h"

#include "commit.h"
#include "page_file.h"
#include "page_list.h"
#include "page_session.h"
#include "project_database.h"
#include "site_events.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using bench::Clock;
using bench::seconds;
using bench::timed;

QString diaryText(int iteration)
{
    QString text;
    for (int line = 0; line < 40; ++line)
        text += QStringLiteral("%1日目　朝から雨でしたが、午後には晴れて散歩に出ました。\n")
                    .arg(line + iteration % 2);
    return text;
}

void BM_PageSaveWhatsNew(benchmark::State& bench)
{
    const bool whatsNew = bench.range(0) != 0;
    const int count = 32767;
    bench::ProjectCopy project(count);
    pkp::ProjectDatabase database;
    pkp::PageList pages;
    if (!project.ok() || !database.open(project.file())) {
        bench.SkipWithError("cannot open the project");
        return;
    }
    pages.reset(pkp::pageFileName(count), bench::makePages(count));
    const int row = count / 2;
    const pkp::PageRow page = pages.row(row);
    if (!pkp::writePageFile(project.folder(), page.fileName, page.title, page.color,
                            QStringLiteral("書きかけ\n")) ||
        !pkp::storeIndexOptions(database, {whatsNew, 10, whatsNew}) ||
        !pkp::writeIndexFromStore(database, pages.pageRows())) {
        bench.SkipWithError("cannot set the site up");
        return;
    }
    pages.select(row);
    pkp::PageSession session(pages, database);
    session.load();
    int iteration = 0;
    const auto firstStart = Clock::now();
    if (!session.save({page.title, diaryText(++iteration), page.color})) {
        bench.SkipWithError("first save failed");
        return;
    }
    bench.counters["first_ms"] = seconds(Clock::now() - firstStart) * 1000;
    QCoreApplication::processEvents();
    for (auto _ : bench) {
        const pkp::PageDraft draft{page.title, diaryText(++iteration), page.color};
        if (!timed(bench, [&] { return session.save(draft).ok(); })) {
            bench.SkipWithError("save failed");
            return;
        }
        QCoreApplication::processEvents();
    }
    const auto events = database.events().latest(1);
    if (!events || events->empty() || events->front().fileName != page.fileName)
        bench.SkipWithError("the save left no event");
}

} // namespace

BENCHMARK(BM_PageSaveWhatsNew)
    ->Name("BM_PageSave")
    ->ArgName("whatsnew")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
