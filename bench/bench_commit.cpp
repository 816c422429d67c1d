// What one commit of the main window costs against the least any program could do for it:
// the same rows into t_Body in one transaction and the same bytes into index.htm.

#include "index_page.h"
#include "page_file.h"
#include "project_database.h"
#include "text_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>

namespace {

constexpr std::array kPlaces = {u"京都", u"奈良", u"札幌", u"那覇", u"金沢", u"仙台",
                                u"長崎", u"松本", u"函館", u"広島", u"鎌倉", u"高山"};
constexpr std::array kTopics = {u"の紅葉と嵐山散策", u"で食べた郷土料理", u"の古い町並み",
                                u"への日帰り旅行",   u"の朝市めぐり",     u"で見つけた喫茶店",
                                u"の夜景と温泉",     u"の美術館巡り"};

pkp::MainPageState makeState(int pages)
{
    pkp::MainPageState state;
    state.mainTitle = QStringLiteral("わたしの旅行記　ホームページ");
    state.backName = QStringLiteral("トップページへ戻る");
    state.backUrl = QStringLiteral("http://www.example.jp/~tabi/index.html");
    state.color = 3;
    state.editLinkPosition = 1;
    state.pages.reserve(std::size_t(pages));
    for (int i = 0; i < pages; ++i) {
        const QString title = QStringLiteral("第%1回　").arg(i + 1) +
                              QString::fromUtf16(kPlaces[std::size_t(i) % kPlaces.size()]) +
                              QString::fromUtf16(kTopics[std::size_t(i / 3) % kTopics.size()]);
        state.pages.push_back({title, pkp::pageFileName(i), i % 7 + 1});
    }
    return state;
}

// A project folder with a fresh template copy that carries its settings record.
struct Project {
    QTemporaryDir dir;
    QString folder;
    QString file;

    bool make()
    {
        if (!dir.isValid())
            return false;
        folder = dir.path() + QLatin1Char('/');
        file = folder + QStringLiteral("bench.qph");
        if (!QFile::copy(QStringLiteral(POKOPE_TEMPLATE_PATH), file))
            return false;
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        pkp::ProjectDatabase db;
        return db.open(file, pkp::ProjectDatabase::Check::TablesOnly) &&
               db.addMainRecord(file, folder, 0);
    }
};

enum Part { kBoth = 0, kStoreOnly = 1, kIndexOnly = 2 };

void BM_Commit(benchmark::State& bench)
{
    const auto part = Part(bench.range(1));
    const pkp::MainPageState state = makeState(int(bench.range(0)));
    Project project;
    pkp::ProjectDatabase db;
    if (!project.make() || !db.open(project.file)) {
        bench.SkipWithError("cannot make the project");
        return;
    }
    for (auto _ : bench) {
        const bool stored = part == kIndexOnly || db.saveProjectRecords(state);
        const bool written = part == kStoreOnly || pkp::writeIndexPage(project.folder, state).ok();
        if (!stored || !written) {
            bench.SkipWithError("commit failed");
            break;
        }
    }
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

bool execRaw(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

struct RawRow {
    QByteArray title;
    QByteArray fileName;
    int color;
};

bool writeRows(sqlite3* db, sqlite3_stmt* insert, const std::vector<RawRow>& rows)
{
    bool ok = execRaw(db, "BEGIN IMMEDIATE") && execRaw(db, "DELETE FROM t_Body");
    int key = 0;
    for (const RawRow& row : rows) {
        sqlite3_bind_int(insert, 1, ++key);
        sqlite3_bind_text(insert, 2, row.title.constData(), int(row.title.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, row.fileName.constData(), int(row.fileName.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int(insert, 4, row.color);
        ok = sqlite3_step(insert) == SQLITE_DONE && ok;
        sqlite3_reset(insert);
    }
    return execRaw(db, "COMMIT") && ok;
}

bool writePlain(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

void BM_Floor(benchmark::State& bench)
{
    const auto part = Part(bench.range(1));
    const pkp::MainPageState state = makeState(int(bench.range(0)));
    std::vector<RawRow> rows;
    for (const pkp::PageRow& page : state.pages)
        rows.push_back({page.title.toUtf8(), page.fileName.toUtf8(), page.color});
    const QByteArray indexBytes = pkp::encodeCp932(pkp::indexPageText(state));

    Project project;
    sqlite3* db = nullptr;
    if (!project.make() || sqlite3_open_v2(project.file.toUtf8().constData(), &db,
                                           SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        bench.SkipWithError("cannot make the project");
        sqlite3_close(db);
        return;
    }
    // The same connection settings as the program: the file held exclusively.
    execRaw(db, "PRAGMA locking_mode=EXCLUSIVE");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO t_Body (SortingKey, SubTitle, FileName, Color) "
                       "VALUES (?1, ?2, ?3, ?4)",
                       -1, &insert, nullptr);
    const QString indexPath = project.folder + QStringLiteral("index.htm");

    for (auto _ : bench) {
        const bool stored = part == kIndexOnly || writeRows(db, insert, rows);
        const bool written = part == kStoreOnly || writePlain(indexPath, indexBytes);
        if (!stored || !written) {
            bench.SkipWithError("floor failed");
            break;
        }
    }
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// The pieces of the publish side alone, to see where a commit's time goes.
void BM_IndexText(benchmark::State& bench)
{
    const pkp::MainPageState state = makeState(int(bench.range(0)));
    for (auto _ : bench)
        benchmark::DoNotOptimize(pkp::indexPageText(state));
}

void BM_EncodeIndex(benchmark::State& bench)
{
    const QString text = pkp::indexPageText(makeState(int(bench.range(0))));
    for (auto _ : bench)
        benchmark::DoNotOptimize(pkp::encodeCp932(text));
    bench.SetBytesProcessed(bench.iterations() * text.size() * 2);
}

void BM_WriteIndex(benchmark::State& bench)
{
    const pkp::MainPageState state = makeState(int(bench.range(0)));
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    for (auto _ : bench) {
        if (!pkp::writeIndexPage(folder, state).ok()) {
            bench.SkipWithError("write failed");
            break;
        }
    }
}

void pageCounts(benchmark::internal::Benchmark* b)
{
    b->Arg(10)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);
}

// Second argument: the whole commit (0), only the project file (1), only index.htm (2).
void pageCountsAndParts(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"pages", "part"});
    for (int part : {kBoth, kStoreOnly, kIndexOnly})
        for (int pages : {10, 1000, 32767})
            b->Args({pages, part});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Commit)->Apply(pageCountsAndParts);
BENCHMARK(BM_Floor)->Apply(pageCountsAndParts);
BENCHMARK(BM_IndexText)->Apply(pageCounts);
BENCHMARK(BM_EncodeIndex)->Apply(pageCounts);
BENCHMARK(BM_WriteIndex)->Apply(pageCounts);

BENCHMARK_MAIN();
