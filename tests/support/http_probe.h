// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>

namespace pkp::test {

struct HttpReply {
    int status = 0;                        // 0: no answer at all
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// Sends `request` as it stands to 127.0.0.1:port from another thread and reads the answer
// to its end, letting this thread's events run meanwhile (the server may live on it).
HttpReply probeHttp(int port, const QByteArray& request);

// "METHOD path HTTP/1.1" with the Host header a browser sends for 127.0.0.1:port, closing
// the connection after the answer.
QByteArray httpRequest(const QByteArray& method, const QByteArray& path, int port);
// The same with the Host header given (none when empty).
QByteArray httpRequestForHost(const QByteArray& method, const QByteArray& path,
                              const QByteArray& host);

} // namespace pkp::test
