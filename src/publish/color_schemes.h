// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace pkp {

inline constexpr int kColorSchemeCount = 7;

// The body tag of scheme 1..7; any other number gives the plain "<body>".
QString bodyTagForColor(int scheme);

} // namespace pkp
