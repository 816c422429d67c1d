// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A text of the UTF-8 sources, as the program's message constants and the tests' own
// Japanese words are written.
inline QString u8(const char* text)
{
    return QString::fromUtf8(text);
}
