// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

namespace pkp {

class SettingsStore;

// The five project files opened last, most recent first, mirrored in the settings
// under section "OldOpenFile", keys "1" to "5". Paths compare as exact texts.
class RecentFileList {
public:
    static constexpr int kSize = 5;

    explicit RecentFileList(SettingsStore& settings) : settings_(settings) {}

    void load();
    // Moves path to entry 1 and stores the list; true when the list changed.
    bool add(const QString& path);
    void clear();

    // 1..5; any other number reads as an empty entry.
    QString entry(int number) const;

private:
    void store();

    SettingsStore& settings_;
    std::array<QString, kSize> entries_;
};

} // namespace pkp
