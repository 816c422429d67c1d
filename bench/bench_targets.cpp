// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_targets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace bench {

namespace {

// Lets a benchmark program state limits for its figures and see them judged after the run.
// timeTarget and ratioTarget add to one shared list, so they must be called before runWithTargets
// reaches its end. That function fills in default flags, runs the benchmarks through
// MedianReporter, and hands the medians it kept to printTargets. A missed target shows only in the
// printed text; the return value stays 0.
struct Target {
    std::string name;
    std::string floor; // empty: an absolute limit
    double limit = 0;  // milliseconds, or the ratio to the floor
};

// The list is built on first use, so targets can be added from static initialisers in whatever
// order those run.
std::vector<Target>& targets()
{
    static std::vector<Target> all;
    return all;
}

// Keeps the median of every benchmark while the console shows the runs as usual.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> mediansMs;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Medians exist only with two or more repetitions; with one, the target is listed as
            // not run.
            if (run.aggregate_name != "median" || run.error_occurred)
                continue;
            // Function name and arguments alone, leaving out suffixes such as the repetitions, so
            // the key matches the name a target gives.
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty())
                key += "/" + run.run_name.args;
            // Dividing by the units in a second gives seconds, then 1e3 gives milliseconds: 2500
            // us / 1e6 * 1e3 = 2.5 ms.
            mediansMs[key] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Compares only the flag's length, so "--benchmark_repetitions=3" counts as giving
// "--benchmark_repetitions".
bool given(int argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            return true;
    }
    return false;
}

void printTargets(const std::map<std::string, double>& medians)
{
    if (targets().empty())
        return;
    std::printf("\nTargets (medians of the repetitions):\n");
    for (const Target& target : targets()) {
        const auto found = medians.find(target.name);
        const auto floor = target.floor.empty() ? medians.end() : medians.find(target.floor);
        // A ratio needs both medians, so a filter that leaves out the floor also ends here.
        if (found == medians.end() || (!target.floor.empty() && floor == medians.end())) {
            std::printf("  %-48s not run\n", target.name.c_str());
            continue;
        }
        if (target.floor.empty()) {
            const bool met = found->second <= target.limit;
            std::printf("  %-48s %10.3f ms   target <= %g ms     %s\n", target.name.c_str(),
                        found->second, target.limit, met ? "met" : "NOT met");
            continue;
        }
        // With 30 ms over a floor of 20 ms the ratio is 1.5, which meets a limit of 1.5.
        const double ratio = found->second / floor->second;
        const bool met = ratio <= target.limit;
        std::printf("  %-48s %10.3f ms / %s %.3f ms = %.2fx   target <= %.2fx   %s\n",
                    target.name.c_str(), found->second, target.floor.c_str(), floor->second, ratio,
                    target.limit, met ? "met" : "NOT met");
    }
}

} // namespace

bool timeTarget(const std::string& name, double limitMs)
{
    targets().push_back({name, {}, limitMs});
    return true;
}

bool ratioTarget(const std::string& name, const std::string& floor, double ratio)
{
    targets().push_back({name, floor, ratio});
    return true;
}

int runWithTargets(int argc, char** argv)
{
    // Repetitions in shuffled order, so the machine's noise falls on a measurement and on its
    // floor alike; flags given on the command line still win.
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
    // These point into the strings of args, which must not grow or go away from here on.
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    int count = int(pointers.size());
    // Takes out the flags it knows and lowers count, so what is left over is reported as
    // unrecognised.
    benchmark::Initialize(&count, pointers.data());
    if (benchmark::ReportUnrecognizedArguments(count, pointers.data()))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printTargets(reporter.mediansMs);
    return 0;
}

} // namespace bench
