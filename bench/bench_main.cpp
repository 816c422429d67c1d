// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks of the windows: an application on the offscreen platform, then the runs.
#include "bench_project.h"
#include "bench_targets.h"

#include <QApplication>

int main(int argc, char** argv)
{
    bench::ensureOffscreenPlatform();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return bench::runWithTargets(argc, argv);
}
