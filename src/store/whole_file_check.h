// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

struct sqlite3;

namespace pkp {

class Database;

// The engine's check of the whole file, started as a project opens on a connection of its
// own away from the window's thread, a moment after the open so as not to compete with it,
// so that by the first use of the history most or all of it is done. Its connection takes no lock:
// a commit meanwhile can make it see damage that is not there, so only its "sound" is taken as the
// answer.
class WholeFileCheck {
public:
    WholeFileCheck() = default;
    ~WholeFileCheck() { stop(); }
    WholeFileCheck(const WholeFileCheck&) = delete;
    WholeFileCheck& operator=(const WholeFileCheck&) = delete;

    void start(const QString& path);
    // True once the check has found the file sound, waiting for what is left of it; false
    // when none runs, it was stopped, or it saw damage.
    bool foundSound();
    // Stops a check under way and forgets its answer.
    void stop();

private:
    void run(QString path);
    // False when stopped meanwhile.
    bool readInFileOrder(Database& side);

    std::thread thread_;
    std::mutex mutex_;
    sqlite3* running_ = nullptr; // the check's connection while it reads, for stop()
    std::condition_variable wake_;
    bool stopping_ = false;
    bool wanted_ = false; // the answer is waited for: no more holding off
    std::optional<bool> sound_;
};

} // namespace pkp
