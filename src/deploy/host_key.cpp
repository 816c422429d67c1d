// SPDX-License-Identifier: GPL-3.0-or-later
#include "host_key.h"

#include "deploy_messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pkp {

namespace {

// Turns a server's raw key blob into a fingerprint or a known_hosts line and appends such a line
// to a file. knownHostsLine() reads the key type out of the blob itself and returns an empty array
// for a blob or host it cannot write. appendKnownHost() does not look at the line it gets, so that
// empty result has to be caught between the two calls.
constexpr int kSshPort = 22;

// An SSH key blob starts with its type name as a 4-byte big-endian length and the bytes.
QByteArray keyTypeOf(const QByteArray& blob)
{
    if (blob.size() < 4)
        return {};
    const auto* b = reinterpret_cast<const unsigned char*>(blob.constData());
    const quint32 length =
        (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    // The size test above keeps size() - 4 from going negative. With the length bytes 0, 0, 0, 11
    // the type is bytes 4 to 14, as for "ssh-ed25519".
    if (length == 0 || length > 64 || length > quint32(blob.size() - 4))
        return {};
    const QByteArray type = blob.mid(4, qsizetype(length));
    // A blank or control character in the type would split the known_hosts line into other fields.
    for (char c : type) {
        if (c <= ' ' || c > '~')
            return {};
    }
    return type;
}

bool lastByteIsNewline(const QString& file)
{
    QFile in(file);
    // A missing or empty file needs no line break before the first line.
    if (!in.open(QIODevice::ReadOnly) || in.size() == 0)
        return true;
    char last = '\n';
    return in.seek(in.size() - 1) && in.getChar(&last) && last == '\n';
}

bool makePrivateFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    // Only the last folder gets mode 0700; parents made here get the default mode.
    if (!QDir().mkpath(QFileInfo(folder).path()))
        return false;
    // The second isDir() accepts a folder that another program made since the first test.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    // write() may take only part of the bytes, so the loop goes on from where it stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QString hostKeyFingerprint(const QByteArray& keyBlob)
{
    const QByteArray digest = QCryptographicHash::hash(keyBlob, QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:") +
           QString::fromLatin1(digest.toBase64(QByteArray::OmitTrailingEquals));
}

QByteArray knownHostsLine(const QString& host, int port, const QByteArray& keyBlob)
{
    const QByteArray type = keyTypeOf(keyBlob);
    const QByteArray name = host.toLatin1();
    // A space, comma or line break in the name would make it another line or host.
    if (type.isEmpty() || name.isEmpty() || std::any_of(host.cbegin(), host.cend(), [](QChar c) {
            return c <= u' ' || c > u'~' || c == u',' || c == u'#';
        }))
        return {};
    // Port 2222 on host "web" gives "[web]:2222"; port 22, 0 or a negative one gives plain "web".
    const QByteArray where =
        port == kSshPort || port <= 0 ? name : '[' + name + "]:" + QByteArray::number(port);
    return where + ' ' + type + ' ' + keyBlob.toBase64() + '\n';
}

Result<void> appendKnownHost(const QString& file, const QByteArray& line)
{
    const QString shown = QDir::toNativeSeparators(file);
    if (!makePrivateFolder(QFileInfo(file).path()))
        return failure(QString::fromUtf8(msg::kKnownHostsNotWritten).arg(shown));
    // The line break goes in the same buffer as the line, so both are handed to one write.
    const QByteArray text = lastByteIsNewline(file) ? line : '\n' + line;
    // O_APPEND: whatever the file holds stays, even if another program writes it meanwhile.
    const int fd = ::open(QFile::encodeName(file).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure(QString::fromUtf8(msg::kKnownHostsNotWritten).arg(shown));
    const bool written = writeAll(fd, text);
    // Some file systems report a failed write only at close, so its result counts too.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
        return failure(QString::fromUtf8(msg::kKnownHostsNotWritten).arg(shown));
    return {};
}

} // namespace pkp
