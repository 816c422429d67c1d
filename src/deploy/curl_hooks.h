// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "remote_folder.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>

namespace pkp {

class ConnectionWatch;

// What the FTP and the WebDAV sessions hand libcurl alike.

// libcurl's global set-up, once per process, before the first handle.
void initCurlOnce();

// A write callback: what arrives is appended to the QByteArray given as the user pointer.
std::size_t appendToBuffer(char* data, std::size_t size, std::size_t count, void* buffer);
// A read callback: the upload comes from the open QFile given as the user pointer.
std::size_t readFromFile(char* buffer, std::size_t size, std::size_t count, void* file);

// The bytes one request has moved: every change tells the watch, and the upload's progress
// goes to the caller every 64 KiB, so a large image shows it without a flood of signals.
class RequestBytes {
public:
    explicit RequestBytes(ConnectionWatch& watch) : watch_(watch) {}
    // A new request; `sentSoFar` may be empty.
    void start(RemoteFolder::Progress sentSoFar = {});
    void moved(qint64 down, qint64 up);

private:
    ConnectionWatch& watch_;
    RemoteFolder::Progress sentSoFar_;
    qint64 reported_ = 0;
    qint64 moved_ = 0;
};

// libcurl's error text for a failed request: what it wrote to the error buffer, else the
// text of its code.
QString curlErrorText(int code, const char* errorBuffer);

} // namespace pkp
