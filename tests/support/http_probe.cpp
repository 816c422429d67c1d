// SPDX-License-Identifier: GPL-3.0-or-later
#include "http_probe.h"

#include <QCoreApplication>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

namespace pkp::test {

namespace {

// The answer is whole once its headers and as many bytes as they announce have come.
bool complete(const QByteArray& answer, bool headOnly)
{
    const qsizetype end = answer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    if (headOnly)
        return true;
    const QByteArray head = answer.left(end).toLower();
    // The leading line feed ties the match to the start of a line, so a header whose name merely
    // ends in content-length is passed over. It is also the first of the 16 characters skipped
    // below.
    const qsizetype at = head.indexOf("\ncontent-length:");
    if (at < 0)
        return false; // read to the end of the connection
    const qsizetype lineEnd = head.indexOf('\r', at + 1);
    const qint64 length = head.mid(at + 16, lineEnd - at - 16).trimmed().toLongLong();
    // With the blank line found at 90 and a length of 10, the answer is whole at 104 bytes.
    return answer.size() - end - 4 >= length;
}

QByteArray exchange(int port, const QByteArray& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // A guard against a server that never answers, not a measure of its speed.
    timeval patience{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    // An answer to HEAD may announce a length but carries no body, so waiting for those bytes
    // would last until the connection closes or the timeout strikes.
    const bool headOnly = request.startsWith("HEAD ");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.constData(), size_t(request.size()), 0) == request.size()) {
        char buffer[4096];
        // Completeness is tested before each read, so a server that keeps the connection open
        // causes no wait. A close, an error or the timeout also ends the loop, and whatever came
        // so far is returned.
        for (ssize_t got;
             !complete(answer, headOnly) && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, got);
    }
    ::close(fd);
    return answer;
}

HttpReply parse(const QByteArray& answer)
{
    HttpReply reply;
    const qsizetype end = answer.indexOf("\r\n\r\n");
    if (end < 0)
        return reply;
    QList<QByteArray> lines = answer.left(end).split('\n');
    // "HTTP/1.1 404 Not Found" gives 404; a first line without a second word gives 0.
    reply.status = lines.takeFirst().split(' ').value(1).toInt();
    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes. A repeated header
    // keeps its last value.
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            reply.headers.insert(line.left(colon).trimmed().toLower(),
                                 line.mid(colon + 1).trimmed());
    }
    reply.body = answer.mid(end + 4);
    return reply;
}

} // namespace

HttpReply probeHttp(int port, const QByteArray& request)
{
    // The launch policy matters: a deferred task would never report ready, and the loop below
    // would not end.
    std::future<QByteArray> answer = std::async(std::launch::async, exchange, port, request);
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return parse(answer.get());
}

QByteArray httpRequestForHost(const QByteArray& method, const QByteArray& path,
                              const QByteArray& host)
{
    const QByteArray hostLine = host.isEmpty() ? QByteArray() : "Host: " + host + "\r\n";
    // Closing after the answer also marks its end when no length is announced.
    return method + ' ' + path + " HTTP/1.1\r\n" + hostLine + "Connection: close\r\n\r\n";
}

QByteArray httpRequest(const QByteArray& method, const QByteArray& path, int port)
{
    return httpRequestForHost(method, path, "127.0.0.1:" + QByteArray::number(port));
}

} // namespace pkp::test
