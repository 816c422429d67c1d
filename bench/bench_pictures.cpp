// SPDX-License-Identifier: GPL-3.0-or-later
// A phone photo copied into the site through the program's own path (read, camera data
// removed, decoded scaled and turned, written again, placed under a free name) beside the
// same decode, scale and encode written straight against Qt's reader and writer.
#include "bench_timing.h"
#include "picture_copy.h"
#include "picture_fixtures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr int kLongSide = 1200;

// Photos of 4:3 with grain, as a camera leaves them, made once a run.
QString photo(int megapixels)
{
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    if (auto found = made.find(megapixels); found != made.end())
        return found->second;
    const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 4 / 3)));
    const QSize size(width, width * 3 / 4);
    const QByteArray bytes =
        fixture::withCameraData(fixture::jpegBytes(fixture::quarteredPicture(size, true), 90), 6);
    const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(megapixels));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    made[megapixels] = path;
    return path;
}

void clearFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files))
        dir.remove(name);
}

void BM_PictureImport(benchmark::State& state)
{
    const QString picked = photo(int(state.range(0)));
    QTemporaryDir site;
    const QString folder = site.path() + QLatin1Char('/');
    for (auto _ : state) {
        const bool ok = bench::timed(state, [&] {
            return pkp::copyPictureIn(folder, picked, {true, kLongSide}).ok();
        });
        if (!ok)
            state.SkipWithError("the picture was not copied");
        clearFolder(folder);
    }
}

void BM_PictureImportFloor(benchmark::State& state)
{
    const QString picked = photo(int(state.range(0)));
    QTemporaryDir site;
    const QString target = site.filePath(QStringLiteral("photo.jpg"));
    for (auto _ : state) {
        const bool ok = bench::timed(state, [&] {
            QImageReader reader(picked);
            reader.setAutoTransform(true);
            const QSize stored = reader.size();
            const double factor = double(kLongSide) / qMax(stored.width(), stored.height());
            reader.setScaledSize(QSize(int(std::lround(stored.width() * factor)),
                                       int(std::lround(stored.height() * factor))));
            const QImage image = reader.read();
            QImageWriter writer(target, "jpeg");
            writer.setQuality(85);
            writer.setOptimizedWrite(true);
            return writer.write(image);
        });
        if (!ok)
            state.SkipWithError("the picture was not written");
        QFile::remove(target);
    }
}

// The most memory a process held for one import, in MiB, as a counter.
void BM_PictureImportPeakMemory(benchmark::State& state)
{
    const QString picked = photo(int(state.range(0)));
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/picture_import_once");
    double peakMiB = 0;
    for (auto _ : state) {
        QTemporaryDir site;
        QProcess once;
        once.start(program, {site.path() + QLatin1Char('/'), picked});
        if (!once.waitForFinished(60000) || once.exitCode() != 0) {
            state.SkipWithError("the import did not finish");
            break;
        }
        peakMiB = qMax(peakMiB, once.readAllStandardOutput().trimmed().toDouble() / 1024);
    }
    state.counters["peak_MiB"] = peakMiB;
}

} // namespace

BENCHMARK(BM_PictureImport)
    ->ArgName("megapixels")
    ->Arg(3)
    ->Arg(12)
    ->Arg(48)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureImportFloor)
    ->ArgName("megapixels")
    ->Arg(3)
    ->Arg(12)
    ->Arg(48)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureImportPeakMemory)
    ->ArgName("megapixels")
    ->Arg(48)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
