// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every benchmark in repetitions whose order is shuffled, so the machine's noise falls
// on a measurement and on its floor alike; flags given on the command line still win.
#include "bench_project.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool given(int argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    bench::ensureOffscreenPlatform();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    const std::vector<std::pair<const char*, const char*>> defaults = {
        {"--benchmark_repetitions", "--benchmark_repetitions=10"},
        {"--benchmark_enable_random_interleaving", "--benchmark_enable_random_interleaving=true"},
        {"--benchmark_min_time", "--benchmark_min_time=0.1"},
        {"--benchmark_report_aggregates_only", "--benchmark_report_aggregates_only=true"},
    };
    std::vector<std::string> args(argv, argv + argc);
    for (const auto& [flag, value] : defaults) {
        if (!given(argc, argv, flag))
            args.emplace_back(value);
    }
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    int count = int(pointers.size());
    benchmark::Initialize(&count, pointers.data());
    if (benchmark::ReportUnrecognizedArguments(count, pointers.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
