// SPDX-License-Identifier: GPL-3.0-or-later
// A first transfer of 1,000 pages by each method to a local server, against the least any
// program could do for it with the same files on the same server in the same run: OpenSSH's
// own sftp putting them in one batch, lftp's mirror for FTP and FTPS. All run interleaved.
// SFTP goes to sshd; FTP and FTPS to vsftpd in Debian's settings (as root), else pyftpdlib.

#include "publisher.h"
#include "site_fixture.h"
#include "test_servers.h"
#include "vsftpd_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <memory>
#include <thread>

namespace {

using namespace pkp;
using namespace pkp::test;

// Times publishing a thousand-page site to servers on this machine, beside sftp and lftp moving
// the same files. main fills one Bench, starts the servers, writes the known hosts file and the
// pages, and then registers the benchmarks, since which ones exist depends on the servers that
// were started. The benchmark functions reach that fixture through a global pointer. For a first
// transfer they empty the remote folder with the timer paused, then build a request and publish
// it, or run the outside tool. The server arrays are indexed by whether TLS is on, 0 for FTP and 1
// for FTPS.
struct Bench {
    SiteFixture site;
    SshServer ssh;
    std::unique_ptr<VsftpdServer> vsftpd[2]; // FTP, FTPS
    std::unique_ptr<VsftpdServer> narrow[2]; // the same with a passive range of 20 ports
    std::unique_ptr<FtpServer> pyftpd[2];
    QStringList pages;
    QString knownHosts;
};

// Points at a local of main, set before any helper below is called and valid until main returns.
Bench* bench = nullptr;

QString remoteFolder(TransferMethod method)
{
    // SFTP has a tree of its own, while FTP and FTPS share one. The servers run on this machine,
    // so the remote side is reached as an ordinary directory.
    const char* name = method == TransferMethod::Sftp ? "/sftp/site" : "/www/site";
    return bench->site.serverRoot() + QLatin1String(name);
}

void emptyRemoteFolder(TransferMethod method)
{
    QDir(remoteFolder(method)).removeRecursively();
    // The new folder is then opened to everyone, because the server may write as another user than
    // this process.
    QDir().mkpath(remoteFolder(method));
    ::chmod(QFile::encodeName(remoteFolder(method)).constData(), 0777);
    // The site's record goes along with the remote files, so that the next publish is a first
    // transfer again.
    QFile::remove(bench->site.recordPath());
}

// The FTP server a benchmark runs against: stock, or with 20 passive ports.
struct FtpChoice {
    bool tls = false;
    bool narrow = false;
};

int ftpPort(FtpChoice c)
{
    // Without a narrow server the choice falls through to the stock one. {true, true} gives
    // narrow[1] where it exists, else vsftpd[1], else pyftpd[1].
    if (c.narrow && bench->narrow[c.tls])
        return bench->narrow[c.tls]->port();
    return bench->vsftpd[c.tls] ? bench->vsftpd[c.tls]->port() : bench->pyftpd[c.tls]->port();
}

QString ftpUser()
{
    // Slot 0 is enough to tell which kind is running, since startFtpServers fills both slots by
    // the same test.
    return bench->vsftpd[0] ? VsftpdServer::user() : FtpServer::user();
}

QString ftpPassword()
{
    return bench->vsftpd[0] ? VsftpdServer::password() : FtpServer::password();
}

QString caFile(bool narrow = false)
{
    // The certificate has to come from the same server as the port, so this makes the same choice
    // as ftpPort. Index 1 is fixed, as plain FTP has no certificate to check.
    if (narrow && bench->narrow[1])
        return bench->narrow[1]->caFile();
    return bench->vsftpd[1] ? bench->vsftpd[1]->caFile() : bench->pyftpd[1]->caFile();
}

PublishRequest request(TransferMethod method, bool narrow = false)
{
    TransferTarget target;
    target.method = method;
    target.host = QStringLiteral("127.0.0.1");
    if (method == TransferMethod::Sftp) {
        target.port = bench->ssh.port();
        target.user = SshServer::loginUser();
        target.keyFile = bench->ssh.userKey();
        target.folder = remoteFolder(method);
        target.knownHostsFile = bench->knownHosts;
        // No password is passed here: SFTP logs in with the key file.
        return bench->site.request(target, bench->pages);
    }
    const bool tls = method == TransferMethod::Ftps;
    target.port = ftpPort({tls, narrow});
    target.user = ftpUser();
    // Relative to where the login lands, the server's root, so it is the directory remoteFolder
    // names by its full local path.
    target.folder = QStringLiteral("www/site");
    target.caFile = tls ? caFile(narrow) : QString();
    return bench->site.request(target, bench->pages, ftpPassword());
}

void BM_Publish(benchmark::State& state, TransferMethod method, bool narrow)
{
    for (auto _ : state) {
        // Emptying the folder deletes about a thousand files and would otherwise count as transfer
        // time.
        state.PauseTiming();
        emptyRemoteFolder(method);
        state.ResumeTiming();
        TransferObserver quiet;
        Result<TransferSummary> result = publishSite(request(method, narrow), quiet);
        if (!result) {
            static QByteArray why;
            why = result.error().toLocal8Bit();
            state.SkipWithError(why.constData());
        }
    }
}

QStringList sftpFloorArguments()
{
    // Written beside the site folder and not in it, to keep it out of the files being published.
    QFile batch(bench->site.folder() + QStringLiteral("../batch"));
    batch.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The puts below name no target, so they land in the directory this sets.
    batch.write("cd " + QFile::encodeName(remoteFolder(TransferMethod::Sftp)) + "\n");
    QStringList files = bench->pages;
    // The page list does not hold index.htm, so it is added here to send the same 1,001 files as a
    // publish.
    files.append(QStringLiteral("index.htm"));
    for (const QString& name : files)
        batch.write("put " + QFile::encodeName(bench->site.folder() + name) + "\n");
    // The batch file is closed, and so flushed, when this function returns, before sftp is started
    // on it. With -b, sftp stops at the first put that fails and exits with an error, which the
    // caller tests. BatchMode turns off prompts, which nobody would answer.
    return {QStringLiteral("-q"),
            QStringLiteral("-b"),
            batch.fileName(),
            QStringLiteral("-i"),
            bench->ssh.userKey(),
            QStringLiteral("-P"),
            QString::number(bench->ssh.port()),
            QStringLiteral("-o"),
            QStringLiteral("UserKnownHostsFile=") + bench->knownHosts,
            QStringLiteral("-o"),
            QStringLiteral("BatchMode=yes"),
            SshServer::loginUser() + QStringLiteral("@127.0.0.1")};
}

QStringList lftpFloorArguments(bool tls, bool narrow)
{
    // lftp is held to the method being compared: for FTPS it must encrypt the data connections as
    // well as the control connection, and for FTP it may not switch to TLS by itself, as it would
    // by default.
    const QString settings =
        tls ? QStringLiteral("set ftp:ssl-force true; set ftp:ssl-protect-data true; "
                             "set ssl:ca-file %1; ")
                  .arg(caFile(narrow))
            : QStringLiteral("set ftp:ssl-allow false; ");
    // -R turns the mirror into an upload. The quotes are for lftp's own parser, as no shell is
    // involved. After the commands of -e lftp would stay open for more, so quit is needed to end
    // the process.
    const QString mirror = QStringLiteral("mirror -R --no-perms -I '*.htm' %1 www/site; quit")
                               .arg(bench->site.folder());
    return {QStringLiteral("-u"), ftpUser() + u',' + ftpPassword(), QStringLiteral("-e"),
            settings + mirror, QStringLiteral("ftp://127.0.0.1:%1").arg(ftpPort({tls, narrow}))};
}

void BM_PublishFloor(benchmark::State& state, TransferMethod method, bool narrow)
{
    const bool sftp = method == TransferMethod::Sftp;
    // Built once outside the timed loop, as ports, paths and files stay the same for all
    // iterations.
    const QStringList arguments =
        sftp ? sftpFloorArguments() : lftpFloorArguments(method == TransferMethod::Ftps, narrow);
    for (auto _ : state) {
        state.PauseTiming();
        emptyRemoteFolder(method);
        state.ResumeTiming();
        QProcess tool;
        // Starting the process and logging in are part of the measured time.
        tool.start(sftp ? QStringLiteral("sftp") : QStringLiteral("lftp"), arguments);
        // The limit is five minutes, as the default of 30 seconds could cut off a slow transfer. A
        // tool that is not installed also ends up here, since waiting then returns false.
        if (!tool.waitForFinished(300000) || tool.exitCode() != 0) {
            // The message is kept by pointer until the report is printed.
            static QByteArray why;
            why = "floor failed: " + tool.readAllStandardError();
            state.SkipWithError(why.constData());
        }
    }
}

// Resident memory of this process now, in MiB.
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field is the resident set in pages, taken as 4096 bytes: 25600 pages give 100
    // MiB.
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

// What a run leaves held once it has ended: the process's memory after it less before.
void BM_PublishMemory(benchmark::State& state, TransferMethod method)
{
    double grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyRemoteFolder(method);
        // Read after the folder is emptied, so that what the cleanup allocates is not charged to
        // the transfer.
        const double before = residentMiB();
        state.ResumeTiming();
        // On a thread of its own, as the program runs it on a pool thread.
        bool done = false;
        std::thread run([&] {
            TransferObserver quiet;
            done = publishSite(request(method), quiet).ok();
        });
        // The join makes it valid to read done, and the thread's own storage is released before
        // memory is read again.
        run.join();
        if (!done)
            state.SkipWithError("transfer failed");
        state.PauseTiming();
        // Can be negative, if the process gave back more than it took.
        grown = residentMiB() - before;
        state.ResumeTiming();
    }
    state.counters["held_after_MiB"] = grown;
}

// The everyday case: one page edited, so that page and index.htm go up.
void BM_PublishOneChange(benchmark::State& state)
{
    // This first transfer is outside the loop and fills the remote folder and the record, so that
    // the rounds below have something to differ from.
    emptyRemoteFolder(TransferMethod::Sftp);
    TransferObserver quiet;
    if (!publishSite(request(TransferMethod::Sftp), quiet))
        state.SkipWithError("first transfer failed");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The counter goes up each round, so the page never has the text of the round before.
        bench->site.write(bench->pages[500],
                          "<html>edit " + QByteArray::number(++round) + "</html>");
        // One more space per round changes both the content and the size of index.htm.
        bench->site.write(QStringLiteral("index.htm"),
                          bench->site.read(QStringLiteral("index.htm")) + " ");
        state.ResumeTiming();
        if (!publishSite(request(TransferMethod::Sftp), quiet))
            state.SkipWithError("transfer failed");
    }
}

bool startFtpServers()
{
    for (bool tls : {false, true}) {
        if (VsftpdServer::available()) {
            // The second option is the number of passive ports: 0 leaves the stock setting, 20
            // makes the narrow server.
            bench->vsftpd[tls] = std::make_unique<VsftpdServer>(bench->site.serverRoot(),
                                                                VsftpdServer::Options{tls, 0});
            bench->narrow[tls] = std::make_unique<VsftpdServer>(bench->site.serverRoot(),
                                                                VsftpdServer::Options{tls, 20});
            // One server that does not start ends the whole program, so benchmarks never meet a
            // missing one.
            if (!bench->vsftpd[tls]->start() || !bench->narrow[tls]->start())
                return false;
        } else {
            bench->pyftpd[tls] =
                std::make_unique<FtpServer>(bench->site.serverRoot(), FtpServer::Options{tls});
            if (!bench->pyftpd[tls]->start())
                return false;
        }
    }
    return true;
}

void registerBenchmarks()
{
    const std::pair<const char*, TransferMethod> methods[] = {{"sftp", TransferMethod::Sftp},
                                                              {"ftps", TransferMethod::Ftps},
                                                              {"ftp", TransferMethod::Ftp}};
    for (const auto& [name, method] : methods) {
        // FTP servers also with a passive range of 20 ports, as small hosts have them.
        for (bool narrow : {false, true}) {
            // SFTP has no passive ports, and without vsftpd there is no narrow server. ftpPort
            // would then fall back to the stock one and the same case would be measured twice
            // under two names.
            if (narrow && (method == TransferMethod::Sftp || !bench->narrow[0]))
                continue;
            // For FTPS with the narrow range this gives /method:ftps/passive:20/pages:1000.
            const std::string suffix =
                std::string("/method:") + name + (narrow ? "/passive:20" : "") + "/pages:1000";
            // Wall time is what counts, since much of the work happens in the servers or in a
            // child process, where this process's CPU time does not show it.
            benchmark::RegisterBenchmark(("BM_Publish" + suffix).c_str(), BM_Publish, method,
                                         narrow)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("BM_PublishFloor" + suffix).c_str(), BM_PublishFloor,
                                         method, narrow)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    for (const auto& [name, method] : methods) {
        // A single iteration, because the counter keeps the last value and later runs could reuse
        // memory that the first one left held.
        benchmark::RegisterBenchmark(
            (std::string("BM_PublishMemory/method:") + name + "/pages:1000").c_str(),
            BM_PublishMemory, method)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("BM_PublishOneChange/method:sftp/pages:1000", BM_PublishOneChange)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    Bench setup;
    bench = &setup;
    ::chmod(QFile::encodeName(setup.site.folder() + QStringLiteral("..")).constData(), 0755);
    // vsftpd wants a root its login cannot write; the sites go below folders that can be.
    ::chmod(QFile::encodeName(setup.site.serverRoot()).constData(), 0755);
    for (const char* folder : {"/sftp", "/www"}) {
        QDir().mkpath(setup.site.serverRoot() + QLatin1String(folder));
        ::chmod(QFile::encodeName(setup.site.serverRoot() + QLatin1String(folder)).constData(),
                0777);
    }
    // Has to come before registerBenchmarks, which looks at the narrow servers.
    if (!setup.ssh.start() || !startFtpServers())
        return 1;
    setup.knownHosts = setup.site.folder() + QStringLiteral("../known_hosts");
    QFile hosts(setup.knownHosts);
    hosts.open(QIODevice::WriteOnly);
    hosts.write(setup.ssh.knownHostsLine());
    // Closed so that the line is on disk before a client reads it. With prompts off, sftp would
    // refuse a host it does not find there.
    hosts.close();
    // BM_PublishOneChange edits pages[500], so the count must stay above 500.
    setup.pages = setup.site.writePages(1000, QByteArray(2000, 'x'));
    registerBenchmarks();

    // Repetitions in random order, so that noise on the machine hits every benchmark alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=5";
    // Placed right after the program name, so that flags given by the user come later and win:
    // --benchmark_repetitions=1 on the command line overrides the 5. The two strings must outlive
    // args, which holds pointers into them.
    args.insert(args.begin() + 1, {interleave.data(), repetitions.data()});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
