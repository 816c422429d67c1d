// SPDX-License-Identifier: GPL-3.0-or-later
// WebDAV transfers of 1,000 pages to Apache's mod_dav over https, against rclone copy to the
// same server in the same run: a first upload to an empty folder, and one changed page.
// Repetitions run interleaved, so noise on the machine hits both alike.

#include "dav_server.h"
#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <memory>

namespace {

using namespace pkp;
using namespace pkp::test;

// Times WebDAV publishing to a local Apache over https beside rclone sending the same pages. main
// starts the server, builds rclone's environment from its port, writes the pages and registers
// four benchmarks, two for a first upload and two for one edited page. They share one Bench
// through the global pointer, along with the remote folder and the round counter in it. A first
// upload empties the remote folder while the timer is paused; the edited-page pair changes local
// files there instead.
struct Bench {
    SiteFixture site;
    std::unique_ptr<DavServer> dav;
    QStringList pages;
    QProcessEnvironment rcloneEnvironment;
    int round = 0;
};

// Set at the start of main to a local there, which outlives the benchmark run.
Bench* bench = nullptr;

QString remoteFolder()
{
    // The local directory behind the address that both request and rclone use as /www/site.
    return bench->site.serverRoot() + QStringLiteral("/www/site");
}

void emptyRemoteFolder()
{
    QDir(remoteFolder()).removeRecursively();
    QDir().mkpath(remoteFolder());
    ::chmod(QFile::encodeName(remoteFolder()).constData(), 0777);
    // Without the record the next publish has no earlier transfer to go by and sends the whole
    // site.
    QFile::remove(bench->site.recordPath());
}

PublishRequest request()
{
    TransferTarget target;
    target.method = TransferMethod::WebDav;
    target.host = QStringLiteral("127.0.0.1");
    target.port = bench->dav->port();
    target.user = DavServer::user();
    target.folder = QStringLiteral("/www/site");
    // The server's certificate is checked against this file, and rclone is given the same one, so
    // both do the same TLS work.
    target.caFile = bench->dav->caFile();
    return bench->site.request(target, bench->pages, DavServer::password());
}

bool publish(benchmark::State& state)
{
    TransferObserver quiet;
    Result<TransferSummary> result = publishSite(request(), quiet);
    if (!result) {
        // The message is kept by pointer until the report is printed.
        static QByteArray why;
        why = result.error().toLocal8Bit();
        state.SkipWithError(why.constData());
    }
    // Lets a caller stop when the transfer that prepares its benchmark fails.
    return result.ok();
}

// rclone's own copy: what it checks and sends is its affair; only the files differ.
bool rcloneCopy(benchmark::State& state, const QStringList& filters)
{
    QProcess tool;
    tool.setProcessEnvironment(bench->rcloneEnvironment);
    // :webdav: names a remote made up on the spot. Its address, user and password come from the
    // RCLONE_WEBDAV_ variables, so no section in a configuration file is needed.
    tool.start(QStringLiteral("rclone"),
               QStringList{QStringLiteral("copy"), bench->site.folder(),
                           QStringLiteral(":webdav:/www/site"), QStringLiteral("--ca-cert"),
                           bench->dav->caFile()} +
                   filters);
    // The exit status is asked as well, since the exit code means nothing after a crash. A tool
    // that could not be started fails at the wait.
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        static QByteArray why;
        why = "floor failed: " + tool.readAllStandardError();
        state.SkipWithError(why.constData());
        return false;
    }
    return true;
}

void BM_Publish(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyRemoteFolder();
        state.ResumeTiming();
        publish(state);
    }
}

void BM_PublishFloor(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyRemoteFolder();
        state.ResumeTiming();
        // The filter keeps the copy to the pages and index.htm, should the folder hold other
        // files.
        rcloneCopy(state, {QStringLiteral("--include"), QStringLiteral("*.htm")});
    }
}

// The everyday case: one page edited, so that page and index.htm go up.
void editOnePage()
{
    // The counter lives in Bench and not in the benchmark, so its text stays new across
    // repetitions and across the two benchmarks that edit this page by turns.
    const QByteArray edit = "<html>edit " + QByteArray::number(++bench->round) + "</html>";
    bench->site.write(bench->pages[500], edit);
    bench->site.write(QStringLiteral("index.htm"),
                      bench->site.read(QStringLiteral("index.htm")) + " ");
}

void BM_PublishOneChange(benchmark::State& state)
{
    emptyRemoteFolder();
    // Returning before the loop leaves the error already set by publish as the result.
    if (!publish(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        editOnePage();
        state.ResumeTiming();
        publish(state);
    }
}

// The same edit, and rclone copying the one page edited.
void BM_PublishFloorOneChange(benchmark::State& state)
{
    // The remote folder is not emptied here: the filter holds rclone to one file, whatever else is
    // there.
    for (auto _ : state) {
        state.PauseTiming();
        editOnePage();
        state.ResumeTiming();
        // index.htm was edited too but is left out, so rclone sends one file where publish sends
        // two.
        rcloneCopy(state, {QStringLiteral("--include"), bench->pages[500]});
    }
}

void registerBenchmarks()
{
    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> benchmarks[] = {
        {"BM_Publish/method:webdav/pages:1000", BM_Publish},
        {"BM_PublishFloor/method:webdav/pages:1000", BM_PublishFloor},
        {"BM_PublishOneChange/method:webdav", BM_PublishOneChange},
        {"BM_PublishFloorOneChange/method:webdav", BM_PublishFloorOneChange}};
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime();
}

QProcessEnvironment rcloneEnvironment(const QString& configFolder)
{
    QProcess obscure;
    // rclone expects the password in its own obscured form in the variable and not as plain text,
    // so rclone itself converts it.
    obscure.start(QStringLiteral("rclone"), {QStringLiteral("obscure"), DavServer::password()});
    obscure.waitForFinished();
    // Begins with this process's environment, so that PATH and the like still reach rclone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A path in the fixture's folder keeps the user's own rclone configuration out of the
    // measurement.
    environment.insert(QStringLiteral("RCLONE_CONFIG"),
                       configFolder + QStringLiteral("/rclone.conf"));
    environment.insert(QStringLiteral("RCLONE_WEBDAV_URL"),
                       QStringLiteral("https://127.0.0.1:%1").arg(bench->dav->port()));
    environment.insert(QStringLiteral("RCLONE_WEBDAV_VENDOR"), QStringLiteral("other"));
    environment.insert(QStringLiteral("RCLONE_WEBDAV_USER"), DavServer::user());
    // Trimmed because the command ends its output with a newline, which is not part of the
    // password.
    environment.insert(QStringLiteral("RCLONE_WEBDAV_PASS"),
                       QString::fromUtf8(obscure.readAllStandardOutput().trimmed()));
    return environment;
}

} // namespace

int main(int argc, char** argv)
{
    Bench setup;
    bench = &setup;
    ::chmod(QFile::encodeName(setup.site.folder() + QStringLiteral("..")).constData(), 0755);
    // The served tree must exist before Apache starts, and it is opened to everyone so that the
    // server's user can write in it.
    QDir().mkpath(setup.site.serverRoot() + QStringLiteral("/www"));
    ::chmod(QFile::encodeName(setup.site.serverRoot()).constData(), 0777);
    ::chmod(QFile::encodeName(setup.site.serverRoot() + QStringLiteral("/www")).constData(), 0777);
    setup.dav = std::make_unique<DavServer>(setup.site.serverRoot(),
                                            DavServer::Options{DavServer::Kind::Apache, true});
    if (!setup.dav->start())
        return 1;
    // Must follow the start of the server, as the address it builds contains the port.
    setup.rcloneEnvironment = rcloneEnvironment(setup.site.folder() + QStringLiteral(".."));
    setup.pages = setup.site.writePages(1000, QByteArray(2000, 'x'));
    registerBenchmarks();

    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=5";
    // Put before the user's own flags, so that those are read later and take precedence.
    args.insert(args.begin() + 1, {interleave.data(), repetitions.data()});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
