// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_file_check.h"

#include "project_checks.h"
#include "sqlite_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace pkp {

namespace {

// The window fills its list and paints first; the check reads the file after that.
constexpr std::chrono::milliseconds kHoldOff{300};

} // namespace

// The engine walks the b-trees in small reads scattered over the file, several times slower
// from a cold disk than one pass in file order; after that pass it reads from memory. The pass
// goes through the engine's own handle: closing another descriptor of the file would release
// the open project's locks on it.
bool WholeFileCheck::readInFileOrder(Database& side)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(side.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) !=
            SQLITE_OK ||
        !file || !file->pMethods)
        return true;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return true;
    std::vector<char> chunk(std::size_t(1) << 20);
    for (sqlite3_int64 at = 0; at < size; at += sqlite3_int64(chunk.size())) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_)
                return false;
        }
        const int amount = int(std::min(sqlite3_int64(chunk.size()), size - at));
        if (file->pMethods->xRead(file, chunk.data(), amount, at) != SQLITE_OK)
            break;
    }
    return true;
}

void WholeFileCheck::start(const QString& path)
{
    stop();
    stopping_ = false;
    wanted_ = false;
    thread_ = std::thread([this, path] { run(path); });
}

void WholeFileCheck::run(QString path)
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, kHoldOff, [this] { return stopping_ || wanted_; }) && stopping_)
            return;
    }
    Database side;
    bool sound = false;
    if (side.openForSideReading(path)) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = stopping_ ? nullptr : side.handle();
        }
        if (running_ && readInFileOrder(side))
            sound = passesWholeFileCheck(side).ok();
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = nullptr;
    }
    side.close();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stopping_)
        sound_ = sound;
}

bool WholeFileCheck::foundSound()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wanted_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    return sound_.value_or(false);
}

void WholeFileCheck::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        if (running_)
            sqlite3_interrupt(running_);
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    sound_.reset();
}

} // namespace pkp
