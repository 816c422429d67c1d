// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace pkp {

// The program's own texts are UTF-8 literals in the messages headers.
inline QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace pkp
