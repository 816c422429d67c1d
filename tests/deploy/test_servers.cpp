// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_servers.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pkp::test {

namespace {

// Bounds the attempts in startListening(). A further attempt follows only when the server exited
// by itself and the port may change.
constexpr int kStartTries = 5;
// At up to 25 ms a poll this gives sshd five seconds or a little more, since each poll also scans
// /proc.
constexpr int kReadyPolls = 200; // of 25 ms each

// A file that cannot be opened reads as empty. descendants() relies on this: a process that ends
// between the listing of /proc and this read yields no fields and is passed over.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Its own process group, so stopping the server also ends the sessions it forked.
std::unique_ptr<QProcess> newGroupProcess()
{
    auto process = std::make_unique<QProcess>();
    // The modifier runs in the child between fork and exec, where only async-signal-safe calls
    // such as setsid() are allowed. It makes the child's pid its group id too, which is what lets
    // killGroup() signal the negated pid.
    process->setChildProcessModifier([] { ::setsid(); });
    return process;
}

// sshd starts each session in a process group of its own, so they are found by parent.
static QList<pid_t> descendants(pid_t root)
{
    // The list grows while the outer loop walks it, so children of children are found as well. The
    // root stays at index 0, and signalSessions() counts on that.
    QList<pid_t> found{root};
    for (qsizetype i = 0; i < found.size(); ++i) {
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool numeric = false;
            const pid_t pid = entry.toInt(&numeric);
            if (!numeric)
                continue;
            const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(entry));
            // The second field of stat is the program name in parentheses, which may hold spaces
            // and parentheses itself, so the split starts after the last ')'. From "812 (sshd: a
            // b) S 640 ..." remains "S 640 ...", and fields[1] is the parent, 640.
            const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toInt() == found[i] && !found.contains(pid))
                found.append(pid);
        }
    }
    return found;
}

namespace {

// The inodes of the sockets the processes hold open, as /proc/net/tcp names them.
QSet<QByteArray> socketInodes(const QList<pid_t>& pids)
{
    QSet<QByteArray> inodes;
    for (const pid_t pid : pids) {
        const QString fds = QStringLiteral("/proc/%1/fd/").arg(pid);
        // The links of sockets point to names such as "socket:[12345]" that exist nowhere in the
        // file system. QDir lists such dangling links only with QDir::System.
        for (const QString& fd :
             QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char target[64];
            const ssize_t length =
                ::readlink(QFile::encodeName(fds + fd).constData(), target, sizeof target);
            // readlink() ends its text with no null byte, so the length has to bound it.
            // "socket:[12345]" has 14 characters: 8 before the number and 1 after leave 14 - 9 = 5
            // digits. Asking for more than 9 also rejects the -1 of a descriptor closed meanwhile.
            if (length > 9 && qstrncmp(target, "socket:[", 8) == 0)
                inodes.insert(QByteArray(target + 8, int(length) - 9));
        }
    }
    return inodes;
}

// A candidate port: free when asked, which the server that is given it must still prove.
int freePort()
{
    // The temporary closes its socket before the function returns, so another process can take the
    // port before the server binds it. The result is 0 when no port could be bound.
    return LoopbackPort().port();
}

} // namespace

QList<int> listeningPorts(qint64 pid)
{
    // The inodes are collected before the table is read, so a socket opened in between is missed
    // this time and found by the next poll of startListening().
    const QSet<QByteArray> inodes = socketInodes(descendants(pid_t(pid)));
    QList<int> ports;
    const QList<QByteArray> lines = readFile(QStringLiteral("/proc/net/tcp")).split('\n');
    // Row 0 holds the column headings.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // local address, remote address, state (0A: listening), …, inode
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() > 9 && fields[3] == "0A" && fields[1].startsWith("0100007F:") &&
            inodes.contains(fields[9]))
            ports.append(fields[1].mid(9).toInt(nullptr, 16));
    }
    return ports;
}

bool startListening(const char* name, std::unique_ptr<QProcess>& process, int& port, bool keepPort,
                    int polls, const std::function<bool(QProcess&)>& launch)
{
    for (int attempt = 0; attempt < kStartTries; ++attempt) {
        // `port` is the caller's own variable and must be set before `launch` runs, because the
        // launcher writes its configuration from it. A kept port that was never set is chosen here
        // like a new one.
        if (!keepPort || port <= 0)
            port = freePort();
        process = newGroupProcess();
        if (!launch(*process) || !process->waitForStarted()) {
            qWarning("%s: cannot start", name);
            killGroup(process);
            return false;
        }
        // Waiting for the end, not sleeping, is what lets QProcess see that it came.
        for (int poll = 0; poll < polls && process->state() == QProcess::Running; ++poll) {
            // Checking the port against this process and its descendants keeps a stranger that
            // took the port from passing for the server.
            if (listeningPorts(process->processId()).contains(port))
                return true;
            process->waitForFinished(25);
        }
        // The state has to be read before killGroup(), which ends the process and resets the
        // pointer.
        const bool exited = process->state() != QProcess::Running;
        killGroup(process);
        // A server that still runs after all polls has a problem another port would not cure, so
        // only one that exited is tried again.
        if (!exited) {
            qWarning("%s: runs but does not listen on port %d", name, port);
            return false;
        }
        if (keepPort) {
            qWarning("%s: cannot bind port %d again", name, port);
            return false;
        }
        qWarning("%s: ended without listening on port %d; trying another", name, port);
    }
    qWarning("%s: ended without listening %d times", name, kStartTries);
    return false;
}

LoopbackPort::LoopbackPort(Mode mode) : fd_(::socket(AF_INET, SOCK_STREAM, 0))
{
    // The port stays 0 in the zeroed address, which asks the kernel for a free one; getsockname()
    // then writes the chosen port back into the same structure. If a step fails, port_ remains 0
    // and the destructor still closes the socket.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        (mode == Closed || ::listen(fd_, 16) == 0) &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
}

LoopbackPort::~LoopbackPort()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void killGroup(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        // The whole list is built before the first signal goes out. Once a parent is dead its
        // children get another parent and could no longer be found from here. The group signal
        // that follows also reaches members of the server's own group that the scan did not list.
        for (pid_t pid : descendants(pid_t(process->processId())))
            ::kill(pid, SIGKILL);
        ::kill(-pid_t(process->processId()), SIGKILL);
        // Waiting lets QProcess collect the ended child before it is destroyed, and the port is
        // released by the time a restart wants it.
        process->waitForFinished(5000);
    }
    // The empty pointer makes a second call do nothing, so stop() may be called by hand and again
    // by the destructor.
    process.reset();
}

void signalSessions(qint64 serverPid, int signal)
{
    const QList<pid_t> all = descendants(pid_t(serverPid));
    // Index 0 is the server itself, which stays able to accept new connections while its sessions
    // are stopped.
    for (qsizetype i = 1; i < all.size(); ++i)
        ::kill(all[i], signal);
}

void signalServer(qint64 serverPid, int signal)
{
    // The pid must be that of a running server: processId() gives 0 without one, and kill() takes
    // 0 for the caller's own process group. The list is a snapshot, so a session forked later gets
    // no signal.
    for (const pid_t pid : descendants(pid_t(serverPid)))
        ::kill(pid, signal);
}

bool runTool(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    process.start(program, arguments);
    // Tools get a minute to finish. One that takes longer counts as failed and is killed when the
    // QProcess goes out of scope.
    if (!process.waitForStarted() || !process.waitForFinished(60000))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    // `output` has been filled by then even if the tool reports failure.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

SshServer::SshServer(QString hostKeyType) : hostKeyType_(std::move(hostKeyType)) {}

// Call it after the first start(): generateKeys() copies user_key.pub to authorized_keys only
// while that file does not exist. The name comes from type and format, as in key_rsa_1 for a PEM
// key, so each such pair has room for one key. An empty result means failure.
QString SshServer::addUserKey(const QString& type, const QString& passphrase, bool pem)
{
    const QString file = dir_.filePath(QStringLiteral("key_%1_%2").arg(type).arg(pem ? 1 : 0));
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-t"), type, QStringLiteral("-N"),
                          passphrase,           QStringLiteral("-f"), file};
    if (pem)
        arguments << QStringLiteral("-m") << QStringLiteral("PEM");
    if (!runTool(QStringLiteral("ssh-keygen"), arguments))
        return {};
    QFile authorized(dir_.filePath(QStringLiteral("authorized_keys")));
    if (!authorized.open(QIODevice::Append))
        return {};
    authorized.write(readFile(file + QStringLiteral(".pub")));
    return file;
}

// An sshd without root rights can only open sessions for the account it runs as, so in that case
// the current user logs in.
QString SshServer::loginUser()
{
    if (::geteuid() == 0)
        return QStringLiteral("nobody");
    return QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
}

bool openToAll(const QString& folder)
{
    return ::chmod(QFile::encodeName(folder).constData(), 0755) == 0;
}

SshServer::~SshServer()
{
    stop();
}

bool SshServer::generateKeys()
{
    for (const char* name : {"host_key", "user_key", "other_key"}) {
        // Keys that exist are kept, so the host key and its fingerprint survive a restart and
        // ssh-keygen never stops to ask about overwriting. other_key is generated but not
        // authorised here; knownHostsLine() uses it as the wrong host key.
        if (QFile::exists(dir_.filePath(QLatin1String(name))))
            continue;
        const QString type =
            qstrcmp(name, "host_key") == 0 ? hostKeyType_ : QStringLiteral("ed25519");
        if (!runTool(QStringLiteral("ssh-keygen"),
                     {QStringLiteral("-q"), QStringLiteral("-t"), type, QStringLiteral("-N"),
                      QString(), QStringLiteral("-f"), dir_.filePath(QLatin1String(name))}))
            return false;
    }
    // A restart keeps the keys added since the first start.
    if (!QFile::exists(dir_.filePath(QStringLiteral("authorized_keys"))) &&
        !QFile::copy(dir_.filePath(QStringLiteral("user_key.pub")),
                     dir_.filePath(QStringLiteral("authorized_keys"))))
        return false;
    // sshd reads the keys with the rights of the account that logs in.
    QFile::setPermissions(dir_.filePath(QStringLiteral("authorized_keys")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                              QFile::ReadOther);
    if (!openToAll(dir_.path()))
        return false;
    QByteArray printed;
    if (!runTool(QStringLiteral("ssh-keygen"),
                 {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("sha256"),
                  QStringLiteral("-f"), dir_.filePath(QStringLiteral("host_key.pub"))},
                 &printed))
        return false;
    // ssh-keygen prints the key size, the fingerprint, the comment and the type, so the second
    // word is the fingerprint with its "SHA256:" prefix.
    fingerprint_ = QString::fromLatin1(printed.split(' ').value(1));
    return true;
}

bool SshServer::writeConfig()
{
    QFile config(dir_.filePath(QStringLiteral("sshd_config")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // port_ is read anew for every attempt of startListening(). LogLevel INFO is needed for the
    // "Accepted publickey" lines that logins() counts, and StrictModes no keeps sshd from refusing
    // the keys over the modes and owners of the folders above them.
    config.write("Port " + QByteArray::number(port_) + "\n" +
                 "ListenAddress 127.0.0.1\n"
                 "HostKey " +
                 dir_.filePath(QStringLiteral("host_key")).toUtf8() + "\n" + "AuthorizedKeysFile " +
                 dir_.filePath(QStringLiteral("authorized_keys")).toUtf8() +
                 "\n"
                 "PasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\n"
                 "StrictModes no\nPermitRootLogin prohibit-password\nPidFile none\n"
                 "LogLevel INFO\nSubsystem sftp internal-sftp\n");
    return config.error() == QFileDevice::NoError;
}

bool SshServer::start()
{
    if (!dir_.isValid() || !generateKeys())
        return false;
    // sshd insists on its privilege separation folder when it runs as root.
    if (::geteuid() == 0)
        QDir().mkpath(QStringLiteral("/run/sshd"));
    // A restart keeps the port, so the transfer record sees the same server.
    return startListening("sshd", process_, port_, port_ > 0, kReadyPolls, [this](QProcess& p) {
        if (!writeConfig())
            return false;
        // Appending keeps the log of earlier starts, so logins() counts over all starts of this
        // object.
        p.setStandardErrorFile(dir_.filePath(QStringLiteral("sshd.log")), QIODevice::Append);
        // sshd wants to be called by its absolute path, as it executes itself again. -D keeps it
        // in the foreground, so the pid QProcess knows is the server's, and -e sends the log to
        // standard error.
        p.start(QStringLiteral("/usr/sbin/sshd"),
                {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"),
                 dir_.filePath(QStringLiteral("sshd_config"))});
        return true;
    });
}

void SshServer::stop()
{
    killGroup(process_);
}

QByteArray SshServer::knownHostsLine(bool otherKey) const
{
    const QByteArray key = readFile(
        dir_.filePath(otherKey ? QStringLiteral("other_key.pub") : QStringLiteral("host_key.pub")));
    const QList<QByteArray> parts = key.split(' ');
    // known_hosts writes a host on a port other than 22 as "[host]:port". Of the public key file
    // only the type and the key are taken, not the comment. The port is known only after start().
    return "[127.0.0.1]:" + QByteArray::number(port_) + ' ' + parts.value(0) + ' ' +
           parts.value(1).trimmed() + '\n';
}

bool SshServer::trustIn(const QString& file, bool otherKey) const
{
    QFile known(file);
    const QByteArray line = knownHostsLine(otherKey);
    return known.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           known.write(line) == line.size();
}

TransferTarget SshServer::target(const QString& folder, const QString& knownHosts) const
{
    TransferTarget t;
    t.method = TransferMethod::Sftp;
    t.host = QStringLiteral("127.0.0.1");
    t.port = port_;
    t.user = loginUser();
    t.keyFile = userKey();
    t.folder = folder;
    t.knownHostsFile = knownHosts;
    return t;
}

QString SshServer::log() const
{
    return QString::fromUtf8(readFile(dir_.filePath(QStringLiteral("sshd.log"))));
}

int SshServer::logins() const
{
    return int(log().count(QLatin1String("Accepted publickey")));
}

FtpServer::FtpServer(QString root, Options options) : root_(std::move(root)), options_(options) {}

FtpServer::~FtpServer()
{
    stop();
}

bool makeCertificate(const QTemporaryDir& dir_, bool rsa)
{
    const QString ext = dir_.filePath(QStringLiteral("ext.cnf"));
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly) ||
        extFile.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n") < 0)
        return false;
    // Closing flushes the text to disk before openssl reads it. The client compares the address it
    // connects to with the subjectAltName entries.
    extFile.close();
    const QString ca = dir_.filePath(QStringLiteral("ca"));
    const QString server = dir_.filePath(QStringLiteral("server"));
    // Both the CA and the server key are made with these options; -nodes leaves them unencrypted,
    // so nothing asks for a passphrase.
    const QStringList ec =
        rsa ? QStringList{QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                          QStringLiteral("-nodes")}
            : QStringList{QStringLiteral("-newkey"), QStringLiteral("ec"),
                          QStringLiteral("-pkeyopt"),
                          QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The three steps depend on each other's files: the self-signed CA, the server's key and
    // signing request, then the certificate the CA signs from that request. The first failure ends
    // the chain.
    return runTool(QStringLiteral("openssl"),
                   QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                       QStringList{QStringLiteral("-keyout"), ca + QStringLiteral(".key"),
                                   QStringLiteral("-out"), ca + QStringLiteral(".pem"),
                                   QStringLiteral("-days"), QStringLiteral("2"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=Test CA")}) &&
           runTool(QStringLiteral("openssl"),
                   QStringList{QStringLiteral("req")} + ec +
                       QStringList{QStringLiteral("-keyout"), server + QStringLiteral(".key"),
                                   QStringLiteral("-out"), server + QStringLiteral(".csr"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
           runTool(QStringLiteral("openssl"),
                   {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    server + QStringLiteral(".csr"), QStringLiteral("-CA"),
                    ca + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                    ca + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                    QStringLiteral("-out"), server + QStringLiteral(".pem"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), ext});
}

bool FtpServer::start(int port)
{
    // The certificate is made once, so a client that was given ca.pem can still verify the server
    // after a restart.
    if (!dir_.isValid() || (options_.tls && !QFile::exists(caFile()) && !makeCertificate(dir_)))
        return false;
    QStringList arguments = {QStringLiteral(POKOPE_FTP_SERVER_SCRIPT),
                             QStringLiteral("--root"),
                             root_,
                             QStringLiteral("--user"),
                             user(),
                             QStringLiteral("--password"),
                             password(),
                             QStringLiteral("--port"),
                             QString::number(port)};
    if (options_.tls)
        arguments << QStringLiteral("--cert") << dir_.filePath(QStringLiteral("server.pem"))
                  << QStringLiteral("--key") << dir_.filePath(QStringLiteral("server.key"));
    if (options_.readOnly)
        arguments << QStringLiteral("--read-only");
    if (options_.diskFull)
        arguments << QStringLiteral("--disk-full");
    if (options_.tls13Only)
        arguments << QStringLiteral("--tls13-only");
    if (options_.noUtf8)
        arguments << QStringLiteral("--no-utf8");
    process_ = newGroupProcess();
    // Without Append the log is truncated, so logins() here counts from the latest start only,
    // unlike in SshServer.
    process_->setStandardErrorFile(dir_.filePath(QStringLiteral("ftp.log")));
    process_->start(QStringLiteral("/usr/bin/python3"), arguments);
    // The server prints the port it bound, or ends when it cannot bind the one it was given.
    port_ = 0;
    if (process_->waitForStarted() && process_->waitForReadyRead(30000)) {
        // The first data may be only part of the line: "49" of "49152" would pass for a port.
        // Reading therefore waits for the line end, at most five seconds for each further piece.
        while (!process_->canReadLine() && process_->waitForReadyRead(5000)) {
        }
        port_ = process_->readLine().trimmed().toInt();
    }
    // Text that is not a number becomes 0 and fails here, as does a port other than the one asked
    // for.
    if (port_ > 0 && (port == 0 || port_ == port))
        return true;
    qWarning("pyftpdlib did not listen: %s",
             readFile(dir_.filePath(QStringLiteral("ftp.log"))).constData());
    killGroup(process_);
    return false;
}

void FtpServer::stop()
{
    killGroup(process_);
}

int FtpServer::logins() const
{
    return int(readFile(dir_.filePath(QStringLiteral("ftp.log"))).count("logged in"));
}

} // namespace pkp::test
