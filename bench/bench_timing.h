// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

// Times one call and reports it as the iteration's time; the call's own answer is returned.
template <typename F> bool timed(benchmark::State& state, F&& work)
{
    const auto start = Clock::now();
    const bool ok = work();
    state.SetIterationTime(seconds(Clock::now() - start));
    return ok;
}

} // namespace bench
