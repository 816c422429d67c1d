// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace pkp {

// Text coming into the page from outside (a paste, a drop, a file read) with every line
// break as "\n": CR LF, a lone CR, and U+2028 / U+2029, which some programs put for soft
// breaks and which the page would show as a blank or not at all.
QString incomingText(QString text);

} // namespace pkp
