// SPDX-License-Identifier: GPL-3.0-or-later
// What keeping a page's earlier versions adds to its save, and the bin to a delete, in a site
// at the page ceiling. BM_PageSave/history:0 is the save with nothing to record first;
// BM_Commit/kind:delete_bin stands beside bench_commit's BM_Commit/kind:delete.

#include "bench_project.h"
#include "bench_targets.h"
#include "bench_timing.h"
#include "bench_window.h"

#include "page_bin.h"
#include "page_file.h"
#include "page_list.h"
#include "page_session.h"
#include "project_database.h"
#include "sqlite_db.h"
#include "text_file.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <thread>

namespace {

using bench::Clock;
using bench::diaryText;
using bench::seconds;
using bench::timed;

// The save the user waits for. With history, the editor has shown the page, so each save
// replaces a text that must be in the project file before the page file changes; without,
// the session never showed it and nothing is recorded first. Between two presses of 保存
// the editor's event loop turns and records the saved text: that runs untimed here, its
// own time reported as record_ms, the session's first save as first_ms.
void BM_PageSave(benchmark::State& bench)
{
    const bool history = bench.range(0) != 0;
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
                            QStringLiteral("書きかけ\n"))) {
        bench.SkipWithError("cannot write the page");
        return;
    }
    pages.select(row);
    auto session = std::make_unique<pkp::PageSession>(pages, database);
    if (history)
        session->load();
    int iteration = 0;
    double recordSeconds = 0;
    for (auto _ : bench) {
        // A session that has shown nothing has no version to record.
        if (!history)
            session = std::make_unique<pkp::PageSession>(pages, database);
        const pkp::PageDraft draft{page.title, diaryText(++iteration), page.color};
        const auto saveStart = Clock::now();
        if (!timed(bench, [&] { return session->save(draft).ok(); })) {
            bench.SkipWithError("save failed");
            return;
        }
        // Timed with the rest, and shown apart: it checks the whole file, once per open.
        if (iteration == 1)
            bench.counters["first_ms"] = seconds(Clock::now() - saveStart) * 1000;
        const auto start = Clock::now();
        QCoreApplication::processEvents();
        recordSeconds += seconds(Clock::now() - start);
    }
    bench.counters["record_ms"] =
        benchmark::Counter(recordSeconds * 1000, benchmark::Counter::kAvgIterations);
    const auto stored = database.history().versions(page.fileName);
    const auto earlier = session->versions();
    if (!stored || stored->empty() || stored->front().text != diaryText(iteration) || !earlier ||
        earlier->empty() != (!history && iteration == 1))
        bench.SkipWithError("the versions are not what the saves should have recorded");
}

// 削除 as the user gives it: with the bin, the page's file is read, kept in the bin in the
// commit that takes its row out, and removed afterwards. Between repetitions the page is put
// back as a new row, so every repetition deletes from a list of `pages` pages.
void BM_CommitDeleteBin(benchmark::State& bench)
{
    const int count = int(bench.range(0));
    bench::ProjectCopy project(count);
    bench::WindowUnderTest ui;
    if (!project.ok() || !ui.openCommitted(project.file())) {
        bench.SkipWithError("cannot open the project");
        return;
    }
    pkp::PageList& pages = ui.pages();
    for (auto _ : bench) {
        const pkp::PageRow page = pages.row(1);
        if (!pkp::writePageFile(project.folder(), page.fileName, page.title, page.color,
                                diaryText(0))) {
            bench.SkipWithError("cannot write the page");
            break;
        }
        pages.select(1);
        ui.prompter.queueAnswers({pkp::AnswerYes});
        timed(bench, [&] {
            ui.window->deleteCommand();
            return true;
        });
        const bool deleted = ui.prompter.takePrompts().size() == 1 && pages.row(1) != page;
        pages.insertPage(1, page);
        if (!deleted || !ui.window->commitMainPage() || !ui.quiet()) {
            bench.SkipWithError("delete failed");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_PageSave)
    ->ArgName("history")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitDeleteBin)
    ->Name("BM_Commit/kind:delete_bin")
    ->ArgName("pages")
    ->Arg(1000)
    ->Arg(32767)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

namespace {

// A project whose history holds `versions` versions of some 2 KB each, fifty a page, made once
// per size and run.
class HistoryMaster {
public:
    explicit HistoryMaster(int versions) : pages_(versions / 50), project_(pages_)
    {
        pkp::Database db;
        const QByteArray sql =
            QByteArrayLiteral("BEGIN; WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 "
                              "FROM n WHERE k < ") +
            QByteArray::number(versions) +
            QByteArrayLiteral(") INSERT INTO t_PageVersion (FileName, SavedAt, SubTitle, Color, "
                              "Content) SELECT printf('qph%05d.htm', k % ") +
            QByteArray::number(pages_) +
            QByteArrayLiteral("), '2026-12-01T10:00:00', 'title', 1, k || replace(hex(zeroblob("
                              "700)), '00', 'あ') FROM n; COMMIT;");
        ok_ = project_.ok() && db.openForCreate(project_.file()) && db.exec(sql.constData());
    }
    bool ok() const { return ok_; }
    int pages() const { return pages_; }
    QString file() const { return project_.file(); }
    QString folder() const { return project_.folder(); }

private:
    int pages_;
    bench::ProjectCopy project_;
    bool ok_ = false;
};

HistoryMaster& historyMaster(int versions)
{
    static std::map<int, std::unique_ptr<HistoryMaster>> made;
    auto& master = made[versions];
    if (!master)
        master = std::make_unique<HistoryMaster>(versions);
    return *master;
}

// Takes the file out of the page cache, so the next reads of it come from the disk.
bool dropFromCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool dropped =
        ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

// The session's first save after the project opened, timed on the window's thread: the
// user opens a page and types for three seconds first. Each repetition opens the file anew.
void firstSave(benchmark::State& bench, int versions, bool cold)
{
    HistoryMaster& master = historyMaster(versions);
    if (!master.ok()) {
        bench.SkipWithError("cannot make the history");
        return;
    }
    const int row = 1 + master.pages() / 2;
    int saves = 0;
    for (auto _ : bench) {
        if (cold && !dropFromCache(master.file())) {
            bench.SkipWithError("cannot drop the file from the cache");
            return;
        }
        pkp::ProjectDatabase database;
        pkp::PageList pages;
        if (!database.open(master.file())) {
            bench.SkipWithError("cannot open the project");
            return;
        }
        pages.reset(pkp::pageFileName(master.pages()), bench::makePages(master.pages()));
        const pkp::PageRow page = pages.row(row);
        if (!pkp::writePageFile(master.folder(), page.fileName, page.title, page.color,
                                diaryText(++saves))) {
            bench.SkipWithError("cannot write the page");
            return;
        }
        pages.select(row);
        pkp::PageSession session(pages, database);
        session.load();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const pkp::PageDraft draft{page.title, diaryText(++saves), page.color};
        if (!timed(bench, [&] { return session.save(draft).ok(); })) {
            bench.SkipWithError("save failed");
            return;
        }
    }
}

const bool kFirstSaves = [] {
    for (const int versions : {20000, 100000}) {
        for (const bool cold : {false, true}) {
            const std::string name = "BM_FirstSave/versions:" + std::to_string(versions) +
                                     "/cache:" + (cold ? "cold" : "warm");
            benchmark::RegisterBenchmark(name.c_str(), firstSave, versions, cold)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            bench::timeTarget(name, 16);
        }
    }
    return true;
}();

} // namespace

namespace {

// A page of about `bytes` bytes, a different one each time.
QString pageOfBytes(qsizetype bytes, int iteration)
{
    const QString line = QStringLiteral("今日は京都の嵐山を歩きました。紅葉がとても綺麗でした。\n");
    return QString::number(iteration) + line.repeated(bytes / (line.size() * 2));
}

// Saving a 1 MB page the editor has shown: the text it replaces goes into the history first.
void BM_PageSaveBytes(benchmark::State& bench)
{
    bench::ProjectCopy project(1000);
    pkp::ProjectDatabase database;
    pkp::PageList pages;
    if (!project.ok() || !database.open(project.file())) {
        bench.SkipWithError("cannot open the project");
        return;
    }
    pages.reset(pkp::pageFileName(1000), bench::makePages(1000));
    const pkp::PageRow page = pages.row(500);
    int iteration = 0;
    if (!pkp::writePageFile(project.folder(), page.fileName, page.title, page.color,
                            pageOfBytes(bench.range(0), iteration))) {
        bench.SkipWithError("cannot write the page");
        return;
    }
    pages.select(500);
    pkp::PageSession session(pages, database);
    session.load();
    for (auto _ : bench) {
        const pkp::PageDraft draft{page.title, pageOfBytes(bench.range(0), ++iteration),
                                   page.color};
        if (!timed(bench, [&] { return session.save(draft).ok(); })) {
            bench.SkipWithError("save failed");
            return;
        }
        QCoreApplication::processEvents();
    }
}

// Writing the same page file and nothing else.
void BM_PageFileFloor(benchmark::State& bench)
{
    bench::ProjectCopy project(1);
    int iteration = 0;
    for (auto _ : bench) {
        const QString text = pageOfBytes(bench.range(0), ++iteration);
        if (!timed(bench, [&] {
                return pkp::writePageFile(project.folder(), pkp::pageFileName(1),
                                          QStringLiteral("第500回"), 1, text)
                    .ok();
            })) {
            bench.SkipWithError("write failed");
            return;
        }
    }
}

// A page deleted into the bin, then put back through the bin's window with 元に戻す: the
// restore alone is timed. Every repetition restores into a list of `pages` pages.
void BM_Restore(benchmark::State& bench)
{
    const int count = int(bench.range(0));
    bench::ProjectCopy project(count);
    bench::WindowUnderTest ui;
    if (!project.ok() || !ui.openCommitted(project.file())) {
        bench.SkipWithError("cannot open the project");
        return;
    }
    pkp::PageList& pages = ui.pages();
    for (auto _ : bench) {
        const pkp::PageRow page = pages.row(1);
        if (!pkp::writePageFile(project.folder(), page.fileName, page.title, page.color,
                                diaryText(0))) {
            bench.SkipWithError("cannot write the page");
            break;
        }
        pages.select(1);
        ui.prompter.queueAnswers({pkp::AnswerYes});
        ui.window->deleteCommand();
        bool restored = false;
        ui.windows.queue("frm_Bin", [&](QWidget* bin) {
            auto* list = bin->findChild<QTreeWidget*>(QStringLiteral("lst_Bin"));
            list->setCurrentItem(list->topLevelItem(0));
            auto* restore = bin->findChild<QPushButton*>(QStringLiteral("cmd_Restore"));
            restored = timed(bench, [&] {
                restore->click();
                return true;
            });
            static_cast<QDialog*>(bin)->reject();
        });
        ui.window->deletedPagesCommand();
        // The one question is the delete's own.
        if (!restored || pages.row(1).title != page.title ||
            ui.prompter.takePrompts().size() != 1) {
            bench.SkipWithError("restore failed");
            break;
        }
    }
}

// 削除 without the bin's window: the row out of the list and the commit, in this program so
// that the restore is measured beside it in the same run.
void BM_CommitDelete(benchmark::State& bench)
{
    const int count = int(bench.range(0));
    bench::ProjectCopy project(count);
    bench::WindowUnderTest ui;
    if (!project.ok() || !ui.openCommitted(project.file())) {
        bench.SkipWithError("cannot open the project");
        return;
    }
    pkp::PageList& pages = ui.pages();
    for (auto _ : bench) {
        const pkp::PageRow taken = pages.row(1);
        pages.removeRow(1);
        const bool committed = timed(bench, [&] { return ui.window->commitMainPage(); });
        const pkp::PageRow rowZero = pages.row(0);
        pages.setRow(0, taken);
        pages.insertNewPageFromRowZero(rowZero.fileName);
        if (!committed || !ui.window->commitMainPage() || !ui.quiet()) {
            bench.SkipWithError("commit failed");
            break;
        }
    }
}

// What a restore cannot do without, in this program beside it: the page's file put in place
// as the program puts every file (fresh name, flushed, renamed, folder flushed), and the list
// with the page back in it committed.
void BM_RestoreFloor(benchmark::State& bench)
{
    const int count = int(bench.range(0));
    bench::ProjectCopy project(count);
    bench::WindowUnderTest ui;
    if (!project.ok() || !ui.openCommitted(project.file())) {
        bench.SkipWithError("cannot open the project");
        return;
    }
    pkp::PageList& pages = ui.pages();
    for (auto _ : bench) {
        const pkp::PageRow page = pages.row(1);
        const QString file = project.folder() + page.fileName;
        if (!pkp::writePageFile(project.folder(), page.fileName, page.title, page.color,
                                diaryText(0))) {
            bench.SkipWithError("cannot write the page");
            break;
        }
        QFile written(file);
        const QByteArray bytes =
            written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        written.close();
        pages.removeRow(1);
        if (bytes.isEmpty() || !ui.window->commitMainPage() || !QFile::remove(file)) {
            bench.SkipWithError("cannot take the page out");
            break;
        }
        const bool back = timed(bench, [&] {
            if (!pkp::writeFileBytes(file, bytes))
                return false;
            pages.insertPage(1, page);
            return ui.window->commitMainPage();
        });
        if (!back || !ui.quiet()) {
            bench.SkipWithError("floor failed");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_PageSaveBytes)
    ->Name("BM_PageSave")
    ->ArgName("bytes")
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFileFloor)
    ->ArgName("bytes")
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore)
    ->ArgName("pages")
    ->Arg(1000)
    ->Arg(32767)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreFloor)
    ->ArgName("pages")
    ->Arg(1000)
    ->Arg(32767)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitDelete)
    ->Name("BM_Commit/kind:delete")
    ->ArgName("pages")
    ->Arg(1000)
    ->Arg(32767)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

namespace {

const bool kTargets[] = {
    bench::ratioTarget("BM_PageSave/bytes:1000000", "BM_PageFileFloor/bytes:1000000", 1.5),
    bench::ratioTarget("BM_Restore/pages:1000", "BM_Commit/kind:delete/pages:1000", 1.1),
    bench::ratioTarget("BM_Restore/pages:32767", "BM_Commit/kind:delete/pages:32767", 1.1),
    // Beside what a restore cannot leave out.
    bench::ratioTarget("BM_Restore/pages:1000", "BM_RestoreFloor/pages:1000", 1.1),
    bench::ratioTarget("BM_Restore/pages:32767", "BM_RestoreFloor/pages:32767", 1.1),
};

} // namespace
