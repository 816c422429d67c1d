// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace fixture {

// Runs this test program again as a child told `path` through the environment variable
// `variable`, and kills it (SIGKILL: no clean-up of any kind) `killAfterMs` after its start,
// or lets it finish when that is negative. The milliseconds it ran; -1 when it could not
// start, or when left to finish it failed.
qint64 runChild(const char* variable, const QString& path, int killAfterMs);

} // namespace fixture
