// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deploy_types.h"
#include "transfer_observer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

typedef void CURL;

namespace pkp {

// Bounds every wait on the server, whatever library speaks to it: while a request runs, a
// watching thread shuts the connection's sockets once no byte has moved for the stall limit,
// or half a second after the user cancels (time for the answer to a request already made),
// so the blocked call returns with the connection down.
class ConnectionWatch {
public:
    ConnectionWatch(const TransferLimits& limits, const TransferObserver& observer);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    // One request to the server runs while this lives; they do not nest.
    class Request {
    public:
        explicit Request(ConnectionWatch& watch) : watch_(watch) { watch_.begin(); }
        ~Request() { watch_.end(); }
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

    private:
        ConnectionWatch& watch_;
    };

    // The sockets a session opens and closes; only these are ever shut.
    void addSocket(int fd);
    void removeSocket(int fd);
    // Every socket a libcurl handle opens from now on, its data connections too, is held;
    // each request on the handle then runs inside a Request and calls moved() as bytes go.
    void watchCurl(CURL* curl);
    // Bytes moved, or the server answered: the stall limit counts again from now.
    void moved();
    // Whether the last request ended because nothing moved for the stall limit.
    bool stalled() const { return stalled_.load(); }
    int stallMs() const { return limits_.stallMs; }

private:
    using Clock = std::chrono::steady_clock;
    void begin();
    void end();
    void watch();
    void cutLocked();

    TransferLimits limits_;
    const TransferObserver& observer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<int> sockets_;
    bool busy_ = false;
    bool cut_ = false;
    bool stopping_ = false;
    bool cancelSeen_ = false;
    Clock::time_point lastMoved_;
    Clock::time_point cancelledAt_;
    std::atomic<bool> stalled_{false};
    std::thread thread_;
};

} // namespace pkp
