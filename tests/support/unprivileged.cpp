// SPDX-License-Identifier: GPL-3.0-or-later
#include "unprivileged.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

} // namespace

Unprivileged::Unprivileged()
{
    if (geteuid() == 0)
        switched_ = seteuid(kNobody) == 0;
}

Unprivileged::~Unprivileged()
{
    if (switched_ && seteuid(0) != 0)
        _exit(3); // a test must never go on with the wrong rights
}

bool Unprivileged::honoursFileModes() const
{
    return geteuid() != 0;
}

bool openToEveryone(const char* folder)
{
    return chmod(folder, 0755) == 0;
}
