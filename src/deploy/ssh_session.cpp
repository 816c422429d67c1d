// SPDX-License-Identifier: GPL-3.0-or-later
#include "ssh_session.h"

#include "deploy_messages.h"
#include "host_key.h"
#include "sftp_posix_rename.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include <memory>

namespace pkp {

namespace {

// Carries file operations over one SFTP connection that opens on first use. Each public operation
// holds a watch request and calls open(), which runs connect(), checkHostKey(), logIn() and
// startSftp() in that order, so the host's key is settled before a password or key is used. ready_
// says a session is usable now, everReady_ that one has been, and lost_ that it broke after that.
// Failed requests go through fail(), which reads the error libssh still holds, so it has to run
// before another request or close().
constexpr qint64 kChunk = 32 * 1024;
// Less free space than this after a failed write reads as a full disk.
constexpr quint64 kNearlyFull = 1024 * 1024;

// The constructor gives this path to libssh for the lookup and trustNewKey() appends to the same
// one, so an accepted key is found at the next connection.
QString knownHostsPath(const TransferTarget& target)
{
    if (!target.knownHostsFile.isEmpty())
        return target.knownHostsFile;
    return QDir::homePath() + QStringLiteral("/.ssh/known_hosts");
}

// Lets a key from libssh, which the caller must release, be freed on every way out of a function.
struct KeyFree {
    void operator()(ssh_key key) const { ssh_key_free(key); }
};
using KeyHandle = std::unique_ptr<ssh_key_struct, KeyFree>;

// Gives the raw key bytes behind both the fingerprint and the known_hosts line. A failed export
// gives an empty array, which trustNewKey() turns into a refusal.
QByteArray keyBlob(ssh_key key)
{
    char* base64 = nullptr;
    if (ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK)
        return {};
    const QByteArray blob = QByteArray::fromBase64(base64);
    // libssh allocated this string, so its own function has to free it.
    ssh_string_free_char(base64);
    return blob;
}

} // namespace

// Nothing is connected here; the first operation does that through open().
SshSession::SshSession(const TransferTarget& target, RemotePaths paths, const QString& password,
                       TransferObserver& observer, ConnectionWatch& watch)
    : target_(target), paths_(std::move(paths)), observer_(observer), watch_(watch),
      secret_(password.toUtf8()), knownHosts_(QFile::encodeName(knownHostsPath(target)))
{
    keyFile_ = target_.keyFile;
    // Expanding "~" is a shell's work, not libssh's job here. Only the first character is
    // replaced: with the home "/home/u", "~/.ssh/id" becomes "/home/u/.ssh/id".
    if (keyFile_.startsWith(QLatin1String("~/")))
        keyFile_.replace(0, 1, QDir::homePath());
}

SshSession::~SshSession()
{
    close();
    secret_.fill('\0');
}

// Copes with a session stopped at any step of its setup, and a second call finds nothing left to
// free. everReady_, lost_, the folders made and the clock offset stay, since they outlive one
// connection.
void SshSession::close()
{
    // The SFTP part runs inside the SSH session, so it must be freed before ssh_free().
    if (sftp_)
        sftp_free(sftp_);
    sftp_ = nullptr;
    // Out of the watch first: libssh closes the socket, and its number may be reused.
    if (socket_ >= 0)
        watch_.removeSocket(socket_);
    // Once connect() has handed the socket over, libssh closes it, and closing it again could hit
    // a number already given to something else. Only when ssh_new() failed is the socket closed by
    // hand.
    if (ssh_) {
        ssh_disconnect(ssh_);
        ssh_free(ssh_);
    } else if (socket_ >= 0) {
        ::close(socket_);
    }
    socket_ = -1;
    ssh_ = nullptr;
    ready_ = false;
}

// Needed before a broken session can be replaced: ready_ stays set when a connection dies, and
// open() returns at once while it is set.
void SshSession::dropConnection()
{
    close();
    lost_ = false;
}

// Turns the state libssh is in into the user's message and decides whether the connection counts
// as lost. It always returns a failure.
Result<void> SshSession::fail(SshStage stage, const QString& name)
{
    SshFailure f;
    f.stage = stage;
    f.connected = everReady_;
    f.lost = !ssh_ || !ssh_is_connected(ssh_);
    f.lost = f.lost || watch_.stalled();
    // Only a session that worked before can be lost; a first connection that fails is an ordinary
    // error. A failure while connecting again counts even if libssh still reports a connection,
    // and a cancel never does.
    lost_ = everReady_ && (f.lost || stage == SshStage::Connect) && !observer_.cancelled();
    // Taken before the statvfs request below, which would replace it. On a dead link the status
    // could be left from an earlier request, so 0 is used.
    f.sftpStatus = sftp_ && !f.lost ? sftp_get_error(sftp_) : 0;
    f.detail = ssh_ ? QString::fromUtf8(ssh_get_error(ssh_)) : QString();
    // SFTP's general failure code does not tell a full disk from other causes, so the server is
    // asked for its free space where it offers that.
    if (f.sftpStatus == SSH_FX_FAILURE && stage == SshStage::Write &&
        sftp_extension_supported(sftp_, "statvfs@openssh.com", "2")) {
        if (sftp_statvfs_t space = sftp_statvfs(sftp_, pathOf(name).constData())) {
            // With blocks of 4096 bytes, 200 free ones make 819200 bytes, below the limit of
            // 1048576, and read as full; 300 make 1228800 and do not. No free file entries count
            // as full too, whatever space is left.
            f.diskFull = space->f_bavail * space->f_frsize < kNearlyFull || space->f_favail == 0;
            sftp_statvfs_free(space);
        }
    }
    // A cancel can itself make the request fail, so it is reported as a cancel and not as a
    // network error.
    if (observer_.cancelled())
        return failure(QString::fromUtf8(msg::kCancelled));
    return failure(sshMessage(f, name));
}

// Each step relies on the one before it, and the first failure ends the row. What was built so far
// stays until the next open() or close() clears it.
Result<void> SshSession::open()
{
    if (ready_)
        return {};
    // What is left of a session that failed on its way up.
    close();
    if (auto connected = connect(); !connected)
        return connected;
    if (auto checked = checkHostKey(); !checked)
        return checked;
    if (auto in = logIn(); !in)
        return in;
    return startSftp();
}

// The TCP connection is made here rather than by libssh, so that the watch holds its socket
// from the start and a cancel or a silent host ends the wait.
Result<int> SshSession::openSocket()
{
    const QByteArray host = paths_.host().toLatin1();
    const QByteArray port = QByteArray::number(target_.port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // One host name may give several addresses, such as IPv6 and IPv4; the loop below tries them
    // in turn and keeps the first that connects.
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found)
        return failure(QString::fromUtf8(msg::kCannotReachHost));
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0 && !observer_.cancelled(); a = a->ai_next) {
        // Non-blocking, so that connect() returns at once and the wait can be cut short. The flag
        // comes off again before the socket is returned.
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        watch_.addSocket(fd);
        bool up = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        if (!up && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            // A socket still connecting cannot be shut from outside: this wait watches itself.
            QElapsedTimer waited;
            waited.start();
            // Waits in slices of 50 ms, so a cancel is noticed within about that time. The timer
            // starts anew for each address, so a silent one uses up only its own share.
            while (::poll(&p, 1, 50) == 0 && !observer_.cancelled() &&
                   !waited.hasExpired(watch_.stallMs())) {
            }
            // A socket becomes writable when connecting fails as well; SO_ERROR tells which of the
            // two happened.
            int error = 0;
            socklen_t length = sizeof error;
            up = (p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLHUP)) &&
                 ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        if (!up) {
            // Out of the watch before closing, as the number may come back for the next address.
            watch_.removeSocket(fd);
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0)
        return failure(
            QString::fromUtf8(observer_.cancelled() ? msg::kCancelled : msg::kCannotReachHost));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

Result<void> SshSession::connect()
{
    Result<int> fd = openSocket();
    if (!fd) {
        // fail() is not used here, since there is no libssh session to ask, so the loss of an
        // earlier session is noted by hand.
        if (everReady_ && !observer_.cancelled())
            lost_ = true;
        return failureOf(fd);
    }
    // Stored at once, so that close() finds the socket even if ssh_new() fails.
    socket_ = fd.value();
    ssh_ = ssh_new();
    if (!ssh_)
        return failure(QString::fromUtf8(msg::kTransferFailed));
    const QByteArray host = paths_.host().toLatin1();
    const QByteArray user = target_.user.toUtf8();
    const unsigned int port = unsigned(target_.port);
    // libssh's own limit stays above the watch's, which is the one that decides.
    const long seconds = watch_.stallMs() / 1000 + 5;
    const int no = 0;
    const socket_t socket = socket_;
    // The user's ~/.ssh/config is not read: the dialog's entries are the whole target.
    ssh_options_set(ssh_, SSH_OPTIONS_PROCESS_CONFIG, &no);
    // The socket is already connected, so host and port serve to find the server's entry in
    // known_hosts.
    ssh_options_set(ssh_, SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(ssh_, SSH_OPTIONS_PORT, &port);
    ssh_options_set(ssh_, SSH_OPTIONS_USER, user.constData());
    ssh_options_set(ssh_, SSH_OPTIONS_KNOWNHOSTS, knownHosts_.constData());
    // For example, a watch limit of 30000 ms gives libssh 35 seconds.
    ssh_options_set(ssh_, SSH_OPTIONS_TIMEOUT, &seconds);
    ssh_options_set(ssh_, SSH_OPTIONS_FD, &socket);
    if (ssh_connect(ssh_) != SSH_OK)
        return fail(SshStage::Connect, {});
    watch_.moved();
    return {};
}

// Runs before logIn(), so no password is sent to a host whose key was refused.
Result<void> SshSession::checkHostKey()
{
    ssh_key raw = nullptr;
    if (ssh_get_server_publickey(ssh_, &raw) != SSH_OK)
        return fail(SshStage::Connect, {});
    const KeyHandle key(raw);
    switch (ssh_session_is_known_server(ssh_)) {
    case SSH_KNOWN_HOSTS_OK:
        return {};
    // A key that differs from the recorded one, or one of another type than recorded, is refused
    // without asking: it may mean a different machine answers under this name.
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        return failure(QString::fromUtf8(msg::kHostKeyChanged));
    // A host or known_hosts file not found ends up here, and the user decides.
    default:
        return trustNewKey(keyBlob(key.get()));
    }
}

// The key is accepted only if it could be exported, nothing was cancelled and the observer agrees
// to its fingerprint.
Result<void> SshSession::trustNewKey(const QByteArray& blob)
{
    if (blob.isEmpty() || observer_.cancelled() ||
        !observer_.trustNewHostKey(target_.host, hostKeyFingerprint(blob)))
        return failure(QString::fromUtf8(msg::kHostKeyUnknown));
    // A file that cannot take the key costs the question next time; the user is told at the end.
    const QByteArray line = knownHostsLine(paths_.host(), target_.port, blob);
    if (!line.isEmpty()) {
        if (auto kept = appendKnownHost(knownHostsPath(target_), line); !kept)
            hostKeyNotKept_ = kept.error();
    }
    return {};
}

bool SshSession::logInWithKey()
{
    ssh_key raw = nullptr;
    const QByteArray path = QFile::encodeName(keyFile_);
    // With a key file, secret_ is the key's passphrase; an empty one is passed as null, meaning
    // none was given.
    if (ssh_pki_import_privkey_file(path.constData(),
                                    secret_.isEmpty() ? nullptr : secret_.constData(), nullptr,
                                    nullptr, &raw) != SSH_OK)
        return false;
    const KeyHandle key(raw);
    return ssh_userauth_publickey(ssh_, nullptr, key.get()) == SSH_AUTH_SUCCESS;
}

// Tries the plain password method first, then keyboard-interactive, which some servers offer
// instead for the same password.
bool SshSession::logInWithPassword(unsigned methods)
{
    if (secret_.isEmpty())
        return false;
    if ((methods & SSH_AUTH_METHOD_PASSWORD) &&
        ssh_userauth_password(ssh_, nullptr, secret_.constData()) == SSH_AUTH_SUCCESS)
        return true;
    if (!(methods & SSH_AUTH_METHOD_INTERACTIVE))
        return false;
    // The first call only starts the exchange; SSH_AUTH_INFO means that questions wait for
    // answers, and each later call sends those and fetches the next round.
    int rc = ssh_userauth_kbdint(ssh_, nullptr, nullptr);
    // Every question the server asks is answered with the password, a few rounds at most.
    for (int round = 0; rc == SSH_AUTH_INFO && round < 4; ++round) {
        for (int i = 0; i < ssh_userauth_kbdint_getnprompts(ssh_); ++i)
            ssh_userauth_kbdint_setanswer(ssh_, unsigned(i), secret_.constData());
        rc = ssh_userauth_kbdint(ssh_, nullptr, nullptr);
    }
    return rc == SSH_AUTH_SUCCESS;
}

Result<void> SshSession::logIn()
{
    // Has to come first: the server's answer to this request is what fills the list of methods
    // read below. A server that asks for no login lets the user in right here.
    if (ssh_userauth_none(ssh_, nullptr) == SSH_AUTH_SUCCESS)
        return {};
    const unsigned methods = unsigned(ssh_userauth_list(ssh_, nullptr));
    if (!keyFile_.isEmpty() && (methods & SSH_AUTH_METHOD_PUBLICKEY) && logInWithKey())
        return {};
    // Not tried when a key file is set, since secret_ is then a passphrase and must not go to the
    // server.
    if (keyFile_.isEmpty() && logInWithPassword(methods))
        return {};
    // Tells a link that broke during the login from a server that said no.
    if (!ssh_is_connected(ssh_))
        return fail(SshStage::Connect, {});
    return failure(QString::fromUtf8(msg::kLoginRefused));
}

Result<void> SshSession::startSftp()
{
    sftp_ = sftp_new(ssh_);
    if (!sftp_ || sftp_init(sftp_) != SSH_OK)
        return fail(SshStage::Login, {});
    // Set only once SFTP answers, so a session that got halfway is never taken for a usable one.
    ready_ = true;
    everReady_ = true;
    atomicRename_ = sftp_extension_supported(sftp_, "posix-rename@openssh.com", "1") != 0;
    return {};
}

// Lists the regular files directly in a folder; subfolders and links are left out. A folder that
// does not exist gives an empty listing, as on a first transfer.
Result<RemoteListing> SshSession::list(const QString& folder)
{
    const ConnectionWatch::Request request(watch_);
    if (auto opened = open(); !opened)
        return failureOf(opened);
    // An empty path is no folder name, so "." stands for the folder the login starts in.
    const QByteArray path =
        folder.isEmpty() && pathOf({}).isEmpty() ? QByteArray(".") : pathOf(folder);
    sftp_dir dir = sftp_opendir(sftp_, path.constData());
    if (!dir) {
        // -1 matches no SFTP status, so an old "no such file" on a dead connection cannot pass for
        // a missing folder.
        const int status = ssh_is_connected(ssh_) ? sftp_get_error(sftp_) : -1;
        if (status == SSH_FX_NO_SUCH_FILE || status == SSH_FX_NO_SUCH_PATH)
            return RemoteListing{};
        return failureOf(fail(SshStage::List, folder));
    }
    RemoteListing listing;
    while (sftp_attributes entry = sftp_readdir(sftp_, dir)) {
        if (entry->type == SSH_FILEXFER_TYPE_REGULAR) {
            const QString name = QString::fromUtf8(entry->name);
            listing.sizes.insert(name, qint64(entry->size));
            if (entry->flags & SSH_FILEXFER_ATTR_ACMODTIME)
                listing.times.insert(name, QString::number(entry->mtime));
        }
        sftp_attributes_free(entry);
        watch_.moved();
    }
    // sftp_readdir() returns null both at the end and on an error. Without this check a listing
    // cut short would look complete, and files would seem to be missing.
    const bool complete = sftp_dir_eof(dir);
    sftp_closedir(dir);
    if (!complete)
        return failureOf(fail(SshStage::List, folder));
    return listing;
}

// Makes one folder whose parent must be there already, and remembers it so that later calls send
// no request for it.
Result<void> SshSession::makeLevel(const QByteArray& path, const QString& shown)
{
    if (madeFolders_.contains(path))
        return {};
    if (sftp_mkdir(sftp_, path.constData(), 0755) != SSH_OK) {
        // A folder already there is no error; anything else in its place is.
        sftp_attributes there = sftp_stat(sftp_, path.constData());
        const bool folder = there && there->type == SSH_FILEXFER_TYPE_DIRECTORY;
        if (there)
            sftp_attributes_free(there);
        if (!folder)
            return fail(SshStage::MakeFolder, shown);
    }
    madeFolders_.insert(path);
    return {};
}

Result<void> SshSession::makeFolder(const QString& folder)
{
    const ConnectionWatch::Request request(watch_);
    if (auto opened = open(); !opened)
        return opened;
    // Parents come first, as SFTP makes one level at a time. For "img/a" the levels of the base
    // folder are followed by "img" and then "img/a"; doubled slashes add nothing.
    QList<QByteArray> levels = paths_.folderLevels();
    QString path;
    for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) {
        path += path.isEmpty() ? part : u'/' + part;
        levels.append(pathOf(path));
    }
    for (const QByteArray& level : levels) {
        const QString shown = target_.folder + (folder.isEmpty() ? QString() : u'/' + folder);
        if (auto made = makeLevel(level, shown); !made)
            return made;
        watch_.moved();
    }
    return {};
}

Result<void> SshSession::writeAll(const QString& localPath, const QString& name,
                                  Progress& sentSoFar)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QString::fromUtf8(msg::kCannotReadFile) + QStringLiteral(" (") + name +
                       u')');
    // O_TRUNC empties an existing file at once, so a transfer that stops midway leaves a short
    // file under this name.
    sftp_file remote =
        sftp_open(sftp_, pathOf(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!remote)
        return fail(SshStage::Write, name);
    const qint64 total = file.size();
    qint64 sent = 0;
    QByteArray chunk;
    bool ok = true;
    // A file of 70000 bytes goes in pieces of 32768, 32768 and 4464. An empty file skips the loop
    // and is still created by the open above.
    while (ok && sent < total) {
        // A cancel stops between pieces; the file's last piece always goes.
        if (observer_.cancelled()) {
            sftp_close(remote);
            return failure(QString::fromUtf8(msg::kCancelled));
        }
        chunk = file.read(kChunk);
        // An empty read before the expected size, as when the local file shrank meanwhile, is a
        // failure and not an early end.
        ok = !chunk.isEmpty() &&
             sftp_write(remote, chunk.constData(), size_t(chunk.size())) == ssize_t(chunk.size());
        sent += chunk.size();
        if (ok)
            watch_.moved();
        if (ok && sentSoFar)
            sentSoFar(sent);
    }
    if (!ok) {
        // Built before the close, whose own answer would replace the status of the failed write.
        Result<void> failed = fail(SshStage::Write, name);
        sftp_close(remote);
        return failed;
    }
    const QByteArray path = pathOf(name);
    // The file was written a moment ago, so its time is the server's now, and the difference from
    // the local clock is kept for later files.
    if (!clockKnown_) {
        if (sftp_attributes written = sftp_fstat(remote)) {
            clockOffset_ = qint64(written->mtime) - QDateTime::currentSecsSinceEpoch();
            clockKnown_ = true;
            sftp_attributes_free(written);
        }
    }
    // A server may report a failed write only at the close, so this result counts too.
    if (sftp_close(remote) != SSH_OK)
        return fail(SshStage::Write, name);
    // After the close, so that nothing this transfer writes can move the time again.
    setPastTime(path);
    return {};
}

// A minute before the server's now: no later write to the file, in the same second or
// minute, can give it that time again, so a change made on the server always shows in a
// listing. A server that refuses only leaves that to the size.
void SshSession::setPastTime(const QByteArray& path)
{
    if (!clockKnown_)
        return;
    timeval times[2]{};
    // With a local clock at 1000 and a server 30 seconds ahead, the file gets 1000 + 30 - 60 =
    // 970.
    times[0].tv_sec = time_t(QDateTime::currentSecsSinceEpoch() + clockOffset_ - 60);
    times[1] = times[0];
    (void)sftp_utimes(sftp_, path.constData(), times);
    watch_.moved();
}

Result<void> SshSession::send(const QString& localPath, const QString& name, Progress sentSoFar)
{
    const ConnectionWatch::Request request(watch_);
    if (auto opened = open(); !opened)
        return opened;
    return writeAll(localPath, name, sentSoFar);
}

// A file already gone counts as removed, so repeating a removal does no harm.
Result<void> SshSession::remove(const QString& name)
{
    const ConnectionWatch::Request request(watch_);
    if (auto opened = open(); !opened)
        return opened;
    if (sftp_unlink(sftp_, pathOf(name).constData()) != SSH_OK) {
        const int status = ssh_is_connected(ssh_) ? sftp_get_error(sftp_) : -1;
        if (status != SSH_FX_NO_SUCH_FILE)
            return fail(SshStage::Remove, name);
    }
    return {};
}

// Has three outcomes: a size, an empty optional when the file is not there, and a failure when the
// server could not tell.
Result<std::optional<qint64>> SshSession::fileSize(const QString& name)
{
    const ConnectionWatch::Request request(watch_);
    if (auto opened = open(); !opened)
        return failureOf(opened);
    sftp_attributes there = sftp_stat(sftp_, pathOf(name).constData());
    if (!there) {
        const int status = ssh_is_connected(ssh_) ? sftp_get_error(sftp_) : -1;
        if (status == SSH_FX_NO_SUCH_FILE || status == SSH_FX_NO_SUCH_PATH)
            return std::optional<qint64>();
        return failureOf(fail(SshStage::List, name));
    }
    const qint64 size = qint64(there->size);
    sftp_attributes_free(there);
    return std::optional<qint64>(size);
}

// Reads at most `limit` bytes. A result of exactly that length may be the start of a longer file;
// a missing file gives an empty optional.
Result<std::optional<QByteArray>> SshSession::fetch(const QString& name, qint64 limit)
{
    const ConnectionWatch::Request request(watch_);
    if (auto opened = open(); !opened)
        return failureOf(opened);
    sftp_file remote = sftp_open(sftp_, pathOf(name).constData(), O_RDONLY, 0);
    if (!remote) {
        const int status = ssh_is_connected(ssh_) ? sftp_get_error(sftp_) : -1;
        if (status == SSH_FX_NO_SUCH_FILE || status == SSH_FX_NO_SUCH_PATH)
            return std::optional<QByteArray>();
        return failureOf(fail(SshStage::List, name));
    }
    QByteArray bytes;
    char chunk[16384];
    ssize_t got = 0;
    // The limit is checked before each read, so the last one may overshoot: with a limit of 20000,
    // two full reads give 32768 bytes, cut to 20000 at the end.
    while (bytes.size() < limit && (got = sftp_read(remote, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, qsizetype(got));
        watch_.moved();
    }
    sftp_close(remote);
    if (got < 0)
        return failureOf(fail(SshStage::List, name));
    return std::optional<QByteArray>(bytes.left(limit));
}

// Uses the server's posix-rename extension where offered, which replaces an existing `to` in one
// step; with the plain request a server may refuse if `to` exists.
Result<void> SshSession::rename(const QString& from, const QString& to)
{
    const ConnectionWatch::Request request(watch_);
    if (auto opened = open(); !opened)
        return opened;
    if (atomicRename_) {
        const int status = posixRename(sftp_, pathOf(from), pathOf(to), watch_.stallMs() + 5000);
        if (status == SSH_FX_OK)
            return {};
        // posixRename() returns its status instead of leaving it in the session, so it is stored
        // where fail() looks for it.
        if (status > 0)
            sftp_->errnum = status;
        return fail(SshStage::Rename, to);
    }
    if (sftp_rename(sftp_, pathOf(from).constData(), pathOf(to).constData()) != SSH_OK)
        return fail(SshStage::Rename, to);
    return {};
}

} // namespace pkp
