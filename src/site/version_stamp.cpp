// SPDX-License-Identifier: GPL-3.0-or-later
#include "version_stamp.h"

#include "app_version.h"

namespace pkp {

QString stampText(double storedStamp)
{
    // Narrowing first drops digits a float never held; seven digits then show 1.21f as "1.21".
    return QString::number(double(float(storedStamp)), 'g', 7);
}

StampAge compareStamp(bool hasStamp, double storedStamp)
{
    if (!hasStamp)
        return StampAge::Current;
    // Without narrowing, a stored double 1.24 would lie just below 1.24f and count as older.
    const float stamp = float(storedStamp);
    if (stamp > kAppVersion)
        return StampAge::Newer;
    if (stamp < kAppVersion)
        return StampAge::Older;
    return StampAge::Current;
}

} // namespace pkp
