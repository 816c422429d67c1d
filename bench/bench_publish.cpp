// A first transfer of 1,000 pages to a local sshd against the least any program could do
// for it: OpenSSH's own sftp putting the same files in one batch. The two run interleaved.

#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <memory>

namespace {

using namespace pkp;
using namespace pkp::test;

struct Bench {
    SiteFixture site;
    SshServer server;
    QStringList pages;
    QString knownHosts;
};

Bench* bench = nullptr;

QString remoteFolder()
{
    return bench->site.serverRoot() + QStringLiteral("/site");
}

void emptyRemoteFolder()
{
    QDir(remoteFolder()).removeRecursively();
    QDir().mkpath(remoteFolder());
    ::chmod(QFile::encodeName(remoteFolder()).constData(), 0777);
}

PublishRequest request()
{
    TransferTarget target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = bench->server.port();
    target.user = SshServer::loginUser();
    target.keyFile = bench->server.userKey();
    target.folder = remoteFolder();
    target.knownHostsFile = bench->knownHosts;
    return bench->site.request(target, bench->pages);
}

void publishOrFail(benchmark::State& state)
{
    TransferObserver quiet;
    Result<TransferSummary> result = publishSite(request(), quiet);
    if (!result)
        state.SkipWithError(result.error().toLocal8Bit().constData());
}

void BM_Publish(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyRemoteFolder();
        QFile::remove(bench->site.recordPath());
        state.ResumeTiming();
        publishOrFail(state);
    }
}

void BM_PublishFloor(benchmark::State& state)
{
    QFile batch(bench->site.folder() + QStringLiteral("../batch"));
    batch.open(QIODevice::WriteOnly | QIODevice::Truncate);
    batch.write("cd " + QFile::encodeName(remoteFolder()) + "\n");
    QStringList files = bench->pages;
    files.append(QStringLiteral("index.htm"));
    for (const QString& name : files)
        batch.write("put " + QFile::encodeName(bench->site.folder() + name) + "\n");
    batch.close();
    const QStringList arguments = {QStringLiteral("-q"),
                                   QStringLiteral("-b"),
                                   batch.fileName(),
                                   QStringLiteral("-i"),
                                   bench->server.userKey(),
                                   QStringLiteral("-P"),
                                   QString::number(bench->server.port()),
                                   QStringLiteral("-o"),
                                   QStringLiteral("UserKnownHostsFile=") + bench->knownHosts,
                                   QStringLiteral("-o"),
                                   QStringLiteral("BatchMode=yes"),
                                   SshServer::loginUser() + QStringLiteral("@127.0.0.1")};
    for (auto _ : state) {
        state.PauseTiming();
        emptyRemoteFolder();
        state.ResumeTiming();
        QProcess sftp;
        sftp.start(QStringLiteral("sftp"), arguments);
        if (!sftp.waitForFinished(300000) || sftp.exitCode() != 0) {
            // The message is kept by pointer until the report is printed.
            static QByteArray why;
            why = "sftp -b failed: " + sftp.readAllStandardError();
            state.SkipWithError(why.constData());
        }
    }
}

// The everyday case: one page edited, so that page and index.htm go up.
void BM_PublishOneChange(benchmark::State& state)
{
    emptyRemoteFolder();
    QFile::remove(bench->site.recordPath());
    publishOrFail(state);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench->site.write(bench->pages[500],
                          "<html>edit " + QByteArray::number(++round) + "</html>");
        bench->site.write(QStringLiteral("index.htm"),
                          bench->site.read(QStringLiteral("index.htm")) + " ");
        state.ResumeTiming();
        publishOrFail(state);
    }
}

BENCHMARK(BM_Publish)->ArgName("pages")->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PublishFloor)
    ->ArgName("pages")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PublishOneChange)
    ->ArgName("pages")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    Bench setup;
    bench = &setup;
    ::chmod(QFile::encodeName(setup.site.folder() + QStringLiteral("..")).constData(), 0755);
    ::chmod(QFile::encodeName(setup.site.serverRoot()).constData(), 0777);
    if (!setup.server.start())
        return 1;
    setup.knownHosts = setup.site.folder() + QStringLiteral("../known_hosts");
    QFile hosts(setup.knownHosts);
    hosts.open(QIODevice::WriteOnly);
    hosts.write(setup.server.knownHostsLine());
    hosts.close();
    setup.pages = setup.site.writePages(1000, QByteArray(2000, 'x'));

    // Repetitions in random order, so that noise on the machine hits every benchmark alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=5";
    args.insert(args.begin() + 1, {interleave.data(), repetitions.data()});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
