// SPDX-License-Identifier: GPL-3.0-or-later
#include "sftp_posix_rename.h"

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <QtEndian>

namespace pkp {

namespace {

// Sends OpenSSH's posix-rename request over an open libssh SFTP session and waits for the status.
// posixRename() writes the packet and reads the reply on the channel itself, so no other request
// may be awaiting its reply meanwhile. It returns the server's status code, 0 for success, or -1
// when the exchange itself failed.
constexpr char kExtendedRequest = char(200); // SSH_FXP_EXTENDED
constexpr char kStatusReply = char(101);     // SSH_FXP_STATUS

void appendNumber(QByteArray& packet, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    packet.append(bytes, 4);
}

void appendString(QByteArray& packet, const QByteArray& text)
{
    appendNumber(packet, quint32(text.size()));
    packet.append(text);
}

bool readExactly(ssh_channel channel, char* into, int size, int timeoutMs)
{
    // A read may bring only part of the bytes. The timeout applies to each read, not to the whole.
    for (int got = 0; got < size;) {
        const int n =
            ssh_channel_read_timeout(channel, into + got, quint32(size - got), 0, timeoutMs);
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

} // namespace

int posixRename(sftp_session_struct* sftp, const QByteArray& from, const QByteArray& to,
                int timeoutMs)
{
    // Taken from the session's own counter, so libssh's later requests do not reuse the number.
    const quint32 id = ++sftp->id_counter;
    QByteArray body(1, kExtendedRequest);
    appendNumber(body, id);
    appendString(body, "posix-rename@openssh.com");
    appendString(body, from);
    appendString(body, to);
    QByteArray packet;
    // The length leaves out its own four bytes: renaming "a" to "b" makes a body of 43 and a
    // packet of 47.
    appendNumber(packet, quint32(body.size()));
    packet += body;
    if (ssh_channel_write(sftp->channel, packet.constData(), quint32(packet.size())) !=
        int(packet.size()))
        return -1;
    char head[4];
    if (!readExactly(sftp->channel, head, 4, timeoutMs))
        return -1;
    const quint32 length = qFromBigEndian<quint32>(head);
    // A status needs 9 bytes: type, request number and code. The upper bound stops a stray length
    // from causing a huge allocation.
    if (length < 9 || length > 65536)
        return -1;
    QByteArray reply(qsizetype(length), '\0');
    if (!readExactly(sftp->channel, reply.data(), int(length), timeoutMs))
        return -1;
    // A reply to another request, or not a status, means the stream is not what we think.
    if (reply[0] != kStatusReply || qFromBigEndian<quint32>(reply.constData() + 1) != id)
        return -1;
    // The code follows the type byte and the four-byte number. Any text after it has been read
    // too, so the stream stands at the next reply.
    return int(qFromBigEndian<quint32>(reply.constData() + 5));
}

} // namespace pkp
