// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_file_check.h"

#include "project_checks.h"
#include "sqlite_db.h"

#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace pkp {

namespace {

// The window fills its list and paints first; the check reads the file after that.
constexpr std::chrono::milliseconds kHoldOff{300};

// True when nearly all of the open file is in memory already: a pass would only copy it.
bool mostlyCached(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size <= 0)
        return true;
    const std::size_t size = std::size_t(info.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return false;
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((size + page - 1) / page);
    const bool known = ::mincore(map, size, resident.data()) == 0;
    ::munmap(map, size);
    const auto inMemory = std::count_if(resident.begin(), resident.end(),
                                        [](unsigned char flags) { return flags & 1; });
    return known && std::size_t(inMemory) * 10 >= resident.size() * 9;
}

} // namespace

// The engine walks the b-trees in small reads scattered over the file, several times slower
// from a cold disk than one pass in file order; after that pass it reads from memory.
bool WholeFileCheck::readInFileOrder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    if (mostlyCached(fd)) {
        ::close(fd);
        return true;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> chunk(std::size_t(1) << 20);
    bool going = true;
    while (going && ::read(fd, chunk.data(), chunk.size()) > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        going = !stopping_;
    }
    ::close(fd);
    return going;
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
    if (!readInFileOrder(path))
        return;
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
