// SPDX-License-Identifier: GPL-3.0-or-later
// A phone photo copied into the site through the program's own path (read, camera data
// removed, decoded scaled and turned, written again, placed under a free name) beside the
// same decode, scale and encode written straight against Qt's reader and writer.
#include "bench_project.h"
#include "bench_timing.h"
#include "page_editor.h"
#include "page_list.h"
#include "page_session.h"
#include "picture_copy.h"
#include "picture_fixtures.h"
#include "project_database.h"
#include "scripted_platform.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Shared by the program's import and the floor, so both shrink to the same length and their times
// stay comparable.
constexpr int kLongSide = 1200;

// Photos of 4:3 with grain, as a camera leaves them, made once a run.
QString photo(int megapixels)
{
    // The folder lives until the process ends, so the cached paths stay valid. The library may
    // call a benchmark function several times while it settles the iteration count, and the map
    // spares building the photo again each time.
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    if (auto found = made.find(megapixels); found != made.end())
        return found->second;
    // From width × (3/4 width) = pixels. For 12 megapixels that is the square root of 16,000,000,
    // so 4000 wide and 3000 high; 3 gives 2000 by 1500 and 48 gives 8000 by 6000.
    const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 4 / 3)));
    const QSize size(width, width * 3 / 4);
    const QByteArray bytes =
        fixture::withCameraData(fixture::jpegBytes(fixture::quarteredPicture(size, true), 90), 6);
    const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(megapixels));
    QFile file(path);
    // A failed write returns an empty path and is not remembered, so the next call tries again. On
    // success the file is flushed and closed as the function returns, before a caller reads it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    made[megapixels] = path;
    return path;
}

// Run between timed imports so that each one finds the folder without the last one's picture and
// does the same work.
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
            // Turns the image as its orientation data asks, after the scaling, so the size set
            // below is in the stored, unturned orientation.
            reader.setAutoTransform(true);
            // The size comes from the header, without decoding the pixels.
            const QSize stored = reader.size();
            // The longer side becomes kLongSide: a stored 4000 by 3000 gives 0.3, hence 1200 by
            // 900.
            const double factor = double(kLongSide) / qMax(stored.width(), stored.height());
            // Set before read() so that the JPEG decoder can shrink while decoding instead of
            // building the full image first.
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
    // A process's peak never falls again, so each import runs in a process of its own. The helper
    // program must lie beside this one.
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/picture_import_once");
    double peakMiB = 0;
    for (auto _ : state) {
        QTemporaryDir site;
        QProcess once;
        once.start(program, {site.path() + QLatin1Char('/'), picked});
        // Waits at most a minute; a helper that cannot start also ends up here.
        if (!once.waitForFinished(60000) || once.exitCode() != 0) {
            state.SkipWithError("the import did not finish");
            break;
        }
        // The helper prints KiB: 204800 becomes 200 MiB. The highest of the runs is kept, not
        // their mean.
        peakMiB = qMax(peakMiB, once.readAllStandardOutput().trimmed().toDouble() / 1024);
    }
    state.counters["peak_MiB"] = peakMiB;
}

// Photos of 12 megapixels picked one after another through the editor's image dialog: the
// longest the window's thread went without turning its event loop, as a counter.
void BM_PictureDialogStall(benchmark::State& state)
{
    constexpr int kPhotos = 20;
    const QString picked = photo(12);
    double longest = 0;
    for (auto _ : state) {
        bench::ProjectCopy project{1};
        pkp::ProjectDatabase database;
        pkp::PageList pages;
        ScriptedPrompter prompter;
        QueuedFileChooser chooser;
        RecordingLauncher launcher;
        ScriptedWindows windows;
        if (!project.ok() || !database.open(project.file())) {
            state.SkipWithError("cannot make the project");
            return;
        }
        pages.reset(QStringLiteral("qph00000.htm"), {});
        // The session and the editor come after the objects they are given, so they are destroyed
        // before them.
        pkp::PageSession session(pages, database);
        pkp::PageEditor editor(pkp::EditorContext{session, prompter, chooser, launcher,
                                                  project.folder(), QStringLiteral("bench"),
                                                  &windows});
        editor.show();
        for (int n = 0; n < kPhotos; ++n) {
            // One chooser answer and one dialog script per photo, queued before the first trigger.
            // The buttons are found by object name, so these strings must match the dialog's.
            chooser.answers.enqueue(picked);
            windows.queue([](QDialog& dialog) {
                dialog.findChild<QPushButton*>(QStringLiteral("cmd_Browse"))->click();
                dialog.findChild<QPushButton*>(QStringLiteral("cmd_Ok"))->click();
            });
        }
        auto last = bench::Clock::now();
        QTimer tick;
        // The gap between two ticks is the time the event loop did not turn, kept in milliseconds.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const auto now = bench::Clock::now();
            longest = qMax(longest, bench::seconds(now - last) * 1000);
            last = now;
        });
        // With a zero interval the timer fires on every turn of the event loop, so a long gap
        // means blocked work and not a slow timer.
        tick.start(0);
        auto* image = editor.findChild<QAction*>(QStringLiteral("mnu_Image"));
        const auto start = bench::Clock::now();
        for (int n = 0; n < kPhotos; ++n) {
            last = bench::Clock::now(); // the menu itself is no stall
            image->trigger();
        }
        // The time reported covers all kPhotos pictures together, not one.
        state.SetIterationTime(bench::seconds(bench::Clock::now() - start));
        // Any prompt counts as a failure, and its text becomes the error shown.
        if (!prompter.prompts.isEmpty())
            state.SkipWithError(qPrintable(prompter.prompts.first()));
    }
    state.counters["longest_stall_ms"] = longest;
}

} // namespace

// One iteration already goes through all the photos, so the library is kept from repeating it.
BENCHMARK(BM_PictureDialogStall)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureImport)
    ->ArgName("megapixels")
    ->Arg(3)
    ->Arg(12)
    ->Arg(48)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The same sizes as BM_PictureImport, so each row has its counterpart.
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
