// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace pkp {

// The version stamp as the messages show it: shortest form, at most seven digits.
QString stampText(double storedStamp);

enum class StampAge { Current, Newer, Older };
// Compared as single-precision numbers; a missing stamp counts as current.
StampAge compareStamp(bool hasStamp, double storedStamp);

} // namespace pkp
