// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace pkp {

// The program's version; stamped into every project it saves and compared on opening.
inline constexpr float kAppVersion = 1.24f;

} // namespace pkp
