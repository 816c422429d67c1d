// SPDX-License-Identifier: GPL-3.0-or-later
// Rewriting every file of a site when a site setting changes. BM_RewriteSiteFloor writes the
// very same bytes to the same files with the same flushes (a temporary flushed, renamed over
// the file, the folder flushed), but with every file's new bytes at hand and no program logic.
// Each iteration turns the settings the other way, so every file changes every time.

#include "bench_project.h"
#include "bench_timing.h"

#include "index_page.h"
#include "page_file.h"
#include "project_database.h"
#include "site_rewrite.h"
#include "site_settings.h"
#include "text_file.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

using bench::timed;

constexpr pkp::PageHead kOn{true, true, false};

QString diaryText(int page)
{
    QString text;
    for (int line = 0; line < 30; ++line)
        text += QStringLiteral("%1日目　朝から雨でしたが、午後には晴れて散歩に出ました。\n")
                    .arg(page + line);
    return text;
}

// The site as the program writes it, without flushes: the setup is not what is measured.
struct Site {
    bench::ProjectCopy project;
    std::vector<pkp::PageRow> rows;
    std::vector<QString> names;       // the pages, then index.htm
    std::vector<QByteArray> bytes[2]; // each file with the settings off, and on

    explicit Site(int count) : project(count), rows(bench::makePages(count))
    {
        const pkp::MainPageState fields = bench::makeState(count);
        for (const pkp::PageRow& row : rows) {
            names.push_back(row.fileName);
            const QString text = diaryText(int(names.size()));
            for (int on = 0; on < 2; ++on)
                bytes[on].push_back(pkp::encodeCp932(
                    pkp::pageFileText(row.title, row.color, text, on ? kOn : pkp::PageHead{})));
        }
        names.push_back(QStringLiteral("index.htm"));
        for (int on = 0; on < 2; ++on)
            bytes[on].push_back(pkp::indexPageBytes(fields, rows, on ? kOn : pkp::PageHead{}));
        for (std::size_t i = 0; i < names.size(); ++i) {
            QFile file(project.folder() + names[i]);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes[0][i]) != bytes[0][i].size())
                names.clear();
        }
    }
    bool ok() const { return project.ok() && !names.empty(); }
};

// A temporary beside the file, written, flushed, renamed over it, and the folder flushed.
bool replaceFile(const QByteArray& folder, const QByteArray& path, const QByteArray& bytes)
{
    const QByteArray temp = path + "#tmp";
    const int fd = open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size() && fsync(fd) == 0;
    close(fd);
    if (!written || rename(temp.constData(), path.constData()) != 0)
        return false;
    const int dir = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    fsync(dir);
    close(dir);
    return true;
}

void BM_RewriteSite(benchmark::State& state)
{
    Site site(int(state.range(0)));
    pkp::ProjectDatabase database;
    if (!site.ok() || !database.open(site.project.file())) {
        state.SkipWithError("cannot make the site");
        return;
    }
    bool on = false;
    for (auto _ : state) {
        on = !on;
        if (!pkp::storeSiteHead(database, on ? kOn : pkp::PageHead{})) {
            state.SkipWithError("cannot store the settings");
            return;
        }
        int asked = 0;
        const bool done = timed(state, [&] {
            const auto rewritten = pkp::rewriteSiteHeads(database, site.rows, [&](int, int) {
                ++asked;
                return true;
            });
            return rewritten && *rewritten == pkp::RewriteEnd::Done;
        });
        if (!done) {
            state.SkipWithError("rewrite failed");
            return;
        }
    }
    // The last rewrite left exactly what the floor writes.
    QFile last(site.project.folder() + site.names.front());
    if (!last.open(QIODevice::ReadOnly) || last.readAll() != site.bytes[on ? 1 : 0].front())
        state.SkipWithError("the files are not what the floor writes");
}

void BM_RewriteSiteFloor(benchmark::State& state)
{
    Site site(int(state.range(0)));
    if (!site.ok()) {
        state.SkipWithError("cannot make the site");
        return;
    }
    const QByteArray folder = QFile::encodeName(site.project.folder());
    std::vector<QByteArray> paths;
    for (const QString& name : site.names)
        paths.push_back(QFile::encodeName(site.project.folder() + name));
    bool on = false;
    for (auto _ : state) {
        on = !on;
        const std::vector<QByteArray>& bytes = site.bytes[on ? 1 : 0];
        const bool done = timed(state, [&] {
            for (std::size_t i = 0; i < paths.size(); ++i) {
                if (!replaceFile(folder, paths[i], bytes[i]))
                    return false;
            }
            return true;
        });
        if (!done) {
            state.SkipWithError("write failed");
            return;
        }
    }
}

} // namespace

// A rewrite at the page ceiling flushes some 65,000 times: two of them a repetition suffice.
BENCHMARK(BM_RewriteSite)
    ->ArgName("pages")
    ->Arg(1000)
    ->Arg(32767)
    ->Iterations(2)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_RewriteSiteFloor)
    ->ArgName("pages")
    ->Arg(1000)
    ->Arg(32767)
    ->Iterations(2)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
