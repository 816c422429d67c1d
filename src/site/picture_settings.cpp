// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_settings.h"

#include "project_database.h"
#include "settings_table.h"

namespace pkp {

// Reads and writes a project's picture-copying choices in its settings table. Reading reports no
// error: when the table cannot be read, a default-constructed PictureCopying comes back.
PictureCopying pictureCopyingOf(ProjectDatabase& database)
{
    const Result<SettingValues> values = database.settings().readAll();
    if (!values)
        return {};
    return {settingFlag(*values, QLatin1String(kPictureShrinkSetting), true),
            settingNumber(*values, QLatin1String(kPictureLongSideSetting),
                          PictureCopying::kDefaultLongSide, PictureCopying::kShortestSide,
                          PictureCopying::kLongestSide)};
}

Result<void> storePictureCopying(ProjectDatabase& database, const PictureCopying& copying)
{
    // Both values go as text in one write call; the long side is not checked against its limits
    // here.
    return database.settings().write(
        {{QLatin1String(kPictureShrinkSetting), flagText(copying.shrink)},
         {QLatin1String(kPictureLongSideSetting), QString::number(copying.longSide)}});
}

} // namespace pkp
