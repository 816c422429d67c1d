// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace bench {

// What one run of a program says met or not met, from the medians of its repetitions:
// a time under `limitMs`, or a benchmark within `ratio` times its floor in the same run.
// Names are the benchmark's with its arguments, as "BM_Open/pages:1000".
bool timeTarget(const std::string& name, double limitMs);
bool ratioTarget(const std::string& name, const std::string& floor, double ratio);

// Runs the benchmarks the command line selects and prints each target beside its figure.
int runWithTargets(int argc, char** argv);

} // namespace bench
