// SPDX-License-Identifier: GPL-3.0-or-later
// The preview server sending a large file: how long the window's thread goes without running
// its events meanwhile, against the same loop with nothing served, and what memory it takes.
#include "bench_timing.h"
#include "preview_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <vector>

namespace {

// Times how far an event loop falls behind while a 300 MiB file goes out over loopback from a
// server in the same process. The served benchmark starts the download on a second thread and
// keeps its own thread in longestStall, whose timer records the widest gap between ticks and polls
// for the download's end. The floor benchmark runs the same loop for a fixed time with no server,
// so the two longest_stall_ms counters can be set side by side. Both report their time by hand.
constexpr qint64 kSize = 300LL * 1024 * 1024;

// Reads the answer to a GET of `path` and gives the bytes of its body.
qint64 download(int port, const QByteArray& path)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connection: close asks for the connection to end with the answer, so a short body ends the
    // read loop with a zero from recv.
    const QByteArray request = "GET " + path +
                               " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                               "\r\nConnection: close\r\n\r\n";
    // -1 means the end of the header has not been seen. It is also the result when connecting or
    // sending fails, and it never equals kSize.
    qint64 body = -1;
    QByteArray head;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.constData(), size_t(request.size()), 0) == request.size()) {
        std::vector<char> buffer(1 << 20);
        // The size is tested before recv, so a complete body ends the loop without waiting for the
        // connection to close.
        for (ssize_t got;
             body < kSize && (got = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0;) {
            if (body >= 0) {
                body += got;
                continue;
            }
            head.append(buffer.data(), got);
            // The whole head is searched, so a blank line split over two reads is still found.
            // Body bytes read along with it count: 1000 bytes with the blank line at 196 give 1000
            // - 196 - 4 = 800.
            if (const qsizetype end = head.indexOf("\r\n\r\n"); end >= 0)
                body = head.size() - end - 4;
        }
    }
    ::close(fd);
    return body;
}

long peakKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // On Linux this is in kilobytes and is the highest value so far, so it never goes down.
    return usage.ru_maxrss;
}

// Runs this thread's events with a timer every millisecond until `done` is ready, and gives
// the longest time between two of its turns.
template <typename Done> double longestStall(Done& done)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        // The timer's own interval is part of the gap: ticks at 1, 2 and 9 ms give 7 ms.
        longest = std::max(longest, now - last);
        last = now;
        // Asked after the gap is taken, so the last one counts too.
        if (done())
            loop.quit();
    });
    tick.start();
    loop.exec();
    return double(longest) / 1e9;
}

struct Site {
    QTemporaryDir dir;
    // Declared after dir, since members are initialised in that order and this one reads the path.
    QString folder = dir.path() + QStringLiteral("/");
    Site()
    {
        QFile big(folder + QStringLiteral("big.jpg"));
        // Sets the length without writing any data, which keeps the setup short.
        if (big.open(QIODevice::WriteOnly))
            big.resize(kSize);
    }
};

void BM_PreviewLargeFile(benchmark::State& state)
{
    Site site;
    pkp::PreviewServer server;
    const QUrl address(server.addressOf(site.folder, QStringLiteral("big.jpg")));
    // Taken once the file and server exist. The growth still includes the 1 MiB buffer of
    // download, which runs in this process.
    const long before = peakKilobytes();
    double stall = 0;
    for (auto _ : state) {
        // The async policy is needed: a deferred call would never report ready, and the loop would
        // not end.
        std::future<qint64> got =
            std::async(std::launch::async, download, address.port(), address.path().toLatin1());
        auto done = [&got] {
            return got.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        const auto start = bench::Clock::now();
        stall = std::max(stall, longestStall(done));
        state.SetIterationTime(bench::seconds(bench::Clock::now() - start));
        if (got.get() != kSize)
            state.SkipWithError("the file did not arrive whole");
    }
    state.counters["longest_stall_ms"] = stall * 1000;
    state.counters["peak_growth_MB"] = double(peakKilobytes() - before) / 1024;
}

// The same loop for as long, with nothing served.
void BM_PreviewLoopFloor(benchmark::State& state)
{
    double stall = 0;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        auto done = [&elapsed] { return elapsed.elapsed() >= 300; };
        const auto start = bench::Clock::now();
        stall = std::max(stall, longestStall(done));
        state.SetIterationTime(bench::seconds(bench::Clock::now() - start));
    }
    state.counters["longest_stall_ms"] = stall * 1000;
}

BENCHMARK(BM_PreviewLargeFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PreviewLoopFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Timers and event loops need the application object, so it comes before the benchmarks run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
