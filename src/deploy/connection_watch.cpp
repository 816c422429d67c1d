// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection_watch.h"

#include <algorithm>

#include <curl/curl.h>

#include <sys/socket.h>
#include <unistd.h>

namespace pkp {

namespace {

// How often the watching thread looks: well inside the second a cancel may take.
constexpr std::chrono::milliseconds kTick{50};
// How long a cancel waits for the server to answer a request already made, so that a file
// which reached the server is known to have.
constexpr std::chrono::milliseconds kAnswerGrace{500};

curl_socket_t openWatched(void* watch, curlsocktype, curl_sockaddr* address)
{
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd >= 0)
        static_cast<ConnectionWatch*>(watch)->addSocket(fd);
    return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int closeWatched(void* watch, curl_socket_t fd)
{
    static_cast<ConnectionWatch*>(watch)->removeSocket(fd);
    return ::close(fd);
}

} // namespace

void ConnectionWatch::watchCurl(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &openWatched);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &closeWatched);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
}

ConnectionWatch::ConnectionWatch(const TransferLimits& limits, const TransferObserver& observer)
    : limits_(limits), observer_(observer), thread_([this] { watch(); })
{
}

ConnectionWatch::~ConnectionWatch()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ConnectionWatch::addSocket(int fd)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    sockets_.push_back(fd);
    // A socket opened after the cut belongs to the same request, which is over.
    if (cut_)
        ::shutdown(fd, SHUT_RDWR);
}

void ConnectionWatch::removeSocket(int fd)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    sockets_.erase(std::remove(sockets_.begin(), sockets_.end(), fd), sockets_.end());
}

void ConnectionWatch::moved()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    lastMoved_ = Clock::now();
}

void ConnectionWatch::begin()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    busy_ = true;
    cut_ = false;
    stalled_ = false;
    lastMoved_ = Clock::now();
}

void ConnectionWatch::end()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    busy_ = false;
    cut_ = false;
}

void ConnectionWatch::cutLocked()
{
    for (const int fd : sockets_)
        ::shutdown(fd, SHUT_RDWR);
    cut_ = true;
}

void ConnectionWatch::watch()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, kTick);
        if (stopping_ || !busy_ || cut_)
            continue;
        const Clock::time_point now = Clock::now();
        if (observer_.cancelled()) {
            if (!cancelSeen_) {
                cancelSeen_ = true;
                cancelledAt_ = now;
            }
            if (now - cancelledAt_ >= kAnswerGrace)
                cutLocked();
        } else if (now - lastMoved_ >= std::chrono::milliseconds(limits_.stallMs)) {
            stalled_ = true;
            cutLocked();
        }
    }
}

} // namespace pkp
