// SPDX-License-Identifier: GPL-3.0-or-later
#include "curl_hooks.h"

#include "connection_watch.h"

#include <QFile>

#include <curl/curl.h>

#include <mutex>

namespace pkp {

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t appendToBuffer(char* data, std::size_t size, std::size_t count, void* buffer)
{
    static_cast<QByteArray*>(buffer)->append(data, qsizetype(size * count));
    return size * count;
}

std::size_t readFromFile(char* buffer, std::size_t size, std::size_t count, void* file)
{
    const qint64 got = static_cast<QFile*>(file)->read(buffer, qint64(size * count));
    // QFile gives -1 on a read error, which must not reach libcurl as a huge unsigned count; 0
    // passes through and ends the upload.
    return got < 0 ? CURL_READFUNC_ABORT : std::size_t(got);
}

void RequestBytes::start(RemoteFolder::Progress sentSoFar)
{
    sentSoFar_ = std::move(sentSoFar);
    reported_ = 0;
    moved_ = 0;
}

void RequestBytes::moved(qint64 down, qint64 up)
{
    // libcurl reports progress even while nothing moves; passing that on would keep restarting the
    // stall limit.
    if (down + up == moved_)
        return;
    moved_ = down + up;
    watch_.moved();
    // From 0, 65535 bytes up stay unreported and 70000 are reported; the next report then comes at
    // 135536 or later.
    if (sentSoFar_ && up - reported_ >= 65536) {
        reported_ = up;
        sentSoFar_(up);
    }
}

QString curlErrorText(int code, const char* errorBuffer)
{
    const QString written = QString::fromUtf8(errorBuffer);
    return written.isEmpty() ? QString::fromUtf8(curl_easy_strerror(CURLcode(code))) : written;
}

} // namespace pkp
