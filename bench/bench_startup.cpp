// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as the user waits for it, a process each run: the program's own (without the splash)
// beside a bare Qt window, the floor no start-up can go below, and beside that window drawing
// Japanese text, the floor of any window that shows a Japanese word.
#include "app_version.h"
#include "version_notice.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void runProcess(benchmark::State& state, const char* name)
{
    QTemporaryDir home; // a user whose last start was this version: no notice to answer
    QSettings(home.filePath(QStringLiteral("ぽこぺHTML/ぽこぺHTML.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Version/LastVersion"), pkp::versionText(pkp::kAppVersion));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    const QString program =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {});
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            state.SkipWithError("the start-up program did not end cleanly");
            return;
        }
    }
}

void BM_StartupFloor(benchmark::State& state)
{
    runProcess(state, "startup_floor");
}
BENCHMARK(BM_StartupFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupFloorText(benchmark::State& state)
{
    runProcess(state, "startup_floor_text");
}
BENCHMARK(BM_StartupFloorText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Startup(benchmark::State& state)
{
    runProcess(state, "startup_program");
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
