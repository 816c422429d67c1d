// SPDX-License-Identifier: GPL-3.0-or-later
#include "recent_files.h"

#include "settings_store.h"

namespace pkp {

namespace {

const QString kSection = QStringLiteral("OldOpenFile");

QString keyFor(int number)
{
    return QString::number(number);
}

} // namespace

QString RecentFileList::entry(int number) const
{
    if (number < 1 || number > kSize)
        return {};
    return entries_[std::size_t(number - 1)];
}

void RecentFileList::load()
{
    for (int i = 1; i <= kSize; ++i)
        entries_[std::size_t(i - 1)] = settings_.value(kSection, keyFor(i), QString());
}

bool RecentFileList::add(const QString& path)
{
    // The highest position wins when a path stands more than once.
    int found = 0;
    for (int i = 1; i <= kSize; ++i) {
        if (entry(i) == path)
            found = i;
    }
    if (found == 1)
        return false;
    const int last = found > 0 ? found - 1 : kSize - 1;
    for (int i = last; i >= 1; --i)
        entries_[std::size_t(i)] = entries_[std::size_t(i - 1)];
    entries_[0] = path;
    store();
    return true;
}

void RecentFileList::clear()
{
    QStringList keys;
    for (int i = 1; i <= kSize; ++i) {
        keys << keyFor(i);
        entries_[std::size_t(i - 1)].clear();
    }
    settings_.removeKeys(kSection, keys);
}

void RecentFileList::store()
{
    // The five entries in one write: each write to the settings file costs a flush.
    SettingsStore::Values values;
    for (int i = 1; i <= kSize; ++i)
        values.append({keyFor(i), entry(i)});
    settings_.setValues(kSection, values);
}

} // namespace pkp
