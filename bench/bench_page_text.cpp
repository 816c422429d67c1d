// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a page's text back: the file's text decoded, cut at the markers and the
// writer's references turned back into characters.
#include "page_file.h"
#include "text_file.h"

#include <benchmark/benchmark.h>

namespace {

// A page text of about `kib` KiB; `withReferences` puts a character outside the code page
// into every line, as an emoji-rich diary would.
QString pageText(int kib, bool withReferences)
{
    const QString line = withReferences
                             ? QStringLiteral("今日は公園を散歩した😀、髙橋さん🌸と&amp;\n")
                             : QStringLiteral("今日は公園を散歩した、髙橋さんと&amp;\n");
    QString text;
    while (text.size() * 2 < kib * 1024)
        text += line;
    return text;
}

void BM_ReadPageText(benchmark::State& state)
{
    const QString fileText = pkp::decodeCp932(pkp::encodeCp932(pkp::pageFileText(
        QStringLiteral("日記"), 1, pageText(int(state.range(0)), state.range(1) != 0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(pkp::pageTextFromFile(fileText));
    state.SetBytesProcessed(state.iterations() * fileText.size() * 2);
}

void BM_EncodePageText(benchmark::State& state)
{
    const QString text = pkp::pageFileText(QStringLiteral("日記"), 1,
                                           pageText(int(state.range(0)), state.range(1) != 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(pkp::encodeCp932(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

} // namespace

BENCHMARK(BM_ReadPageText)->ArgsProduct({{4, 256}, {0, 1}});
BENCHMARK(BM_EncodePageText)->ArgsProduct({{4, 256}, {0, 1}});

BENCHMARK_MAIN();
