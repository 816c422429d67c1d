// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_file_check.h"

#include "project_checks.h"
#include "sqlite_db.h"

#include <sqlite3.h>

#include <chrono>

namespace pkp {

namespace {

// The window fills its list and paints first; the check reads the file after that.
constexpr std::chrono::milliseconds kHoldOff{300};

} // namespace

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
        if (running_)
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
