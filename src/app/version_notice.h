// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace pkp {

class Prompter;
class SettingsStore;

// Where the version of the last start is remembered.
inline constexpr const char* kVersionSection = "Version";
inline constexpr const char* kVersionKey = "LastVersion";

// A version number in the pattern "00.00": at least two digits, a point, exactly two decimals.
QString versionText(float version);

// Compares this program's version with the one that ran before: after an upgrade it asks the
// user to read README.TXT and remembers the new version; under an older program it warns.
void showVersionNotice(SettingsStore& settings, Prompter& prompter);

} // namespace pkp
