// SPDX-License-Identifier: GPL-3.0-or-later
// The site check over many pages, beside the floor of reading and scanning the same files.
#include "index_page.h"
#include "markup_scan.h"
#include "page_file.h"
#include "scripted_prompter.h"
#include "site_check_window.h"
#include "site_inspection.h"
#include "text_file.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

// Measures a site check at two sizes, beside a floor and inside its window. siteOf writes a site
// into a temporary folder when its size is first asked for and hands the same one to later
// callers, so the three benchmarks work over identical files. pageText supplies the page bodies,
// whose local links and pictures name files that siteOf writes. The sites are made before the
// timed loops start.
struct BenchSite {
    QTemporaryDir dir;
    QString folder;
    QStringList pages;
    std::vector<pkp::PageRow> rows;
};

// A page of a few KiB: Japanese text with links to its neighbours and the top, pictures of the
// site with and without alt text, and an outside link.
QString pageText(int n, int count)
{
    // Wraps round at both ends, so the first and last pages have neighbours too: of 1000 pages, -1
    // gives 999 and 1000 gives 0. Without the added count, -1 % count would stay negative.
    const auto name = [count](int k) { return pkp::pageFileName((k + count) % count); };
    QString text;
    // Four links and two pictures a round make 24 links and 12 pictures a page; para also picks
    // photo0 to photo5, the names siteOf writes.
    for (int para = 0; para < 6; ++para) {
        text += QStringLiteral(
            "今日は公園を散歩しました。桜がきれいに咲いていて、写真をたくさん撮りました。\n");
        text +=
            QStringLiteral("<a href=\"%1\">前のページ</a> と <a href=\"%2#top\">次のページ</a>\n")
                .arg(name(n - 1), name(n + 1));
        text +=
            QStringLiteral("<center><img src=img/photo%1.jpg alt=\"写真\"></center>\n").arg(para);
        text += QStringLiteral("<img src=\"img/icon.png\"> <a href=\"index.htm\">トップ</a>\n");
        text += QStringLiteral("<a href=\"https://example.org/diary/%1\">外の日記</a>\n").arg(para);
    }
    text += QStringLiteral("<a name=\"top\"></a>\n");
    return text;
}

const BenchSite& siteOf(int count)
{
    static std::map<int, std::unique_ptr<BenchSite>> made;
    // A new size gets an empty pointer here, filled below through the reference. The site itself
    // lives on the heap, so a reference already handed out stays valid when another size is added.
    auto& site = made[count];
    if (site)
        return *site;
    site = std::make_unique<BenchSite>();
    site->folder = site->dir.path() + QLatin1Char('/');
    // Must come before the pictures: opening a file for writing does not create its folder.
    QDir().mkpath(site->folder + QStringLiteral("img"));
    for (const QString& picture :
         {QStringLiteral("icon.png"), QStringLiteral("photo0.jpg"), QStringLiteral("photo1.jpg"),
          QStringLiteral("photo2.jpg"), QStringLiteral("photo3.jpg"), QStringLiteral("photo4.jpg"),
          QStringLiteral("photo5.jpg")}) {
        QFile file(site->folder + QStringLiteral("img/") + picture);
        file.open(QIODevice::WriteOnly);
        file.write("picture");
    }
    pkp::MainPageState state;
    state.mainTitle = QStringLiteral("日記");
    for (int n = 0; n < count; ++n) {
        const QString name = pkp::pageFileName(n);
        site->pages << name;
        state.pages.push_back({QStringLiteral("%1 日目").arg(n), name, 1});
        site->rows.push_back(state.pages.back());
        QFile file(site->folder + name);
        file.open(QIODevice::WriteOnly);
        file.write(
            pkp::encodeCp932(pkp::pageFileText(QStringLiteral("日記"), 1, pageText(n, count))));
    }
    QFile index(site->folder + QStringLiteral("index.htm"));
    index.open(QIODevice::WriteOnly);
    index.write(pkp::indexPageBytes(state));
    return *site;
}

void BM_SiteCheck(benchmark::State& state)
{
    const BenchSite& site = siteOf(int(state.range(0)));
    std::size_t findings = 0;
    for (auto _ : state) {
        const pkp::SiteInspection found = pkp::inspectSite(site.folder, site.pages);
        findings = found.findings.size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = double(findings);
}

// Only what the check cannot do without: every file read and scanned for its references.
void BM_SiteCheckFloor(benchmark::State& state)
{
    const BenchSite& site = siteOf(int(state.range(0)));
    std::vector<pkp::MarkupRef> refs;
    for (auto _ : state) {
        std::size_t total = 0;
        // The index is not among site.pages, so it is added here.
        QStringList names{QStringLiteral("index.htm")};
        names += site.pages;
        for (const QString& name : names) {
            const pkp::Result<QByteArray> bytes = pkp::readPageBytes(site.folder + name);
            if (!bytes)
                continue;
            // Clearing keeps the vector's storage, so one buffer serves all the files.
            refs.clear();
            pkp::scanMarkup(*bytes, refs);
            total += refs.size();
        }
        benchmark::DoNotOptimize(total);
    }
}

// The window's 確認: the same check with every finding listed under its page's title.
void BM_SiteCheckWindow(benchmark::State& state)
{
    const BenchSite& site = siteOf(int(state.range(0)));
    ScriptedPrompter prompter;
    // Made once outside the loop, so only runCheck is timed. It takes the rows, not just the file
    // names, because they carry the titles.
    pkp::SiteCheckWindow window({prompter, site.folder, site.rows, {}});
    for (auto _ : state)
        window.runCheck();
}

} // namespace

BENCHMARK(BM_SiteCheckWindow)
    ->ArgName("pages")
    ->Arg(1000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteCheck)->ArgName("pages")->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteCheckFloor)
    ->ArgName("pages")
    ->Arg(1000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond);
