// SPDX-License-Identifier: GPL-3.0-or-later
// A page save and a commit of the main window in a site at the page ceiling with the index's
// list of updates and last date on (whatsnew:1) and off (whatsnew:0). The editor's session has
// shown the page, as when the user presses 保存 again and again. The day's first save of the page
// puts it at the top of the list and so rewrites index.htm: it runs before the timed saves, its own
// time shown as first_ms.

#include "bench_project.h"
#include "bench_timing.h"
#include "bench_window.h"

#include "commit.h"
#include "page_file.h"
#include "page_list.h"
#include "page_session.h"
#include "project_database.h"
#include "site_events.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

using bench::Clock;
using bench::diaryText;
using bench::seconds;
using bench::timed;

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

// A change of the main title, committed as leaving the box does: the pages stored and index.htm
// written, with ten events below its list when the block is on.
void BM_CommitWhatsNew(benchmark::State& bench)
{
    const bool whatsNew = bench.range(0) != 0;
    const int count = 32767;
    bench::ProjectCopy project(count);
    {
        pkp::ProjectDatabase database;
        if (!project.ok() || !database.open(project.file()) ||
            !pkp::storeIndexOptions(database, {whatsNew, 10, whatsNew})) {
            bench.SkipWithError("cannot set the site up");
            return;
        }
        for (int i = 0; i < 10; ++i) {
            if (!database.events().record(pkp::pageEvent(
                    pkp::pageFileName(i), QStringLiteral("ページ%1").arg(i),
                    pkp::PageEventKind::Updated, QDateTime::currentDateTime().addDays(i - 10)))) {
                bench.SkipWithError("cannot record the events");
                return;
            }
        }
    }
    bench::WindowUnderTest ui;
    if (!ui.openCommitted(project.file())) {
        bench.SkipWithError("cannot open the project");
        return;
    }
    auto* title = ui.window->findChild<QLineEdit*>(QStringLiteral("txt_MainTitle"));
    int iteration = 0;
    for (auto _ : bench) {
        title->setText(QStringLiteral("わたしの旅行記 %1").arg(++iteration % 2));
        if (!timed(bench, [&] { return ui.window->commitMainPage(); }) || !ui.quiet()) {
            bench.SkipWithError("commit failed");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_CommitWhatsNew)
    ->Name("BM_Commit/kind:field")
    ->ArgName("whatsnew")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSaveWhatsNew)
    ->Name("BM_PageSave")
    ->ArgName("whatsnew")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
