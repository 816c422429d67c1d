// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_settings.h"

#include "project_database.h"
#include "settings_table.h"

namespace pkp {

namespace {

// Keeps the site's three head flags as separate rows of the project's settings table, beside one
// text that records the head the files were last written with. Storing flags leaves that record as
// it is, so headRewritePending sees a difference until storeHeadWritten records the new head.
QString name(const char* setting)
{
    return QString::fromLatin1(setting);
}

// Three flags in a fixed order, "000" being the head of a project that never had one.
QString headText(const PageHead& head)
{
    // The record is compared as text, so another order here would make records already stored in
    // projects mismatch.
    return flagText(head.phone) + flagText(head.charset) + flagText(head.robots);
}

} // namespace

PageHead siteHeadOf(ProjectDatabase& database)
{
    const Result<SettingValues> values = database.settings().readAll();
    if (!values)
        return {};
    return {settingFlag(*values, name(kPhoneSetting), false),
            settingFlag(*values, name(kCharsetSetting), false),
            settingFlag(*values, name(kRobotsSetting), false)};
}

Result<void> storeSiteHead(ProjectDatabase& database, const PageHead& head)
{
    SettingChanges changes{{name(kPhoneSetting), flagText(head.phone)},
                           {name(kCharsetSetting), flagText(head.charset)},
                           {name(kRobotsSetting), flagText(head.robots)}};
    // The files carry the head they were last written with until the rewrite records another.
    const Result<SettingValues> values = database.settings().readAll();
    if (!values)
        return failureOf(values);
    // Only a project without a record gets one here, all flags off. An existing record stays,
    // since the files may still carry a head older than the flags being replaced.
    if (!values->count(name(kHeadWrittenSetting)))
        changes[name(kHeadWrittenSetting)] = headText(PageHead{});
    return database.settings().write(changes);
}

Result<void> storeHeadWritten(ProjectDatabase& database, const PageHead& head)
{
    return database.settings().write({{name(kHeadWrittenSetting), headText(head)}});
}

bool headRewritePending(ProjectDatabase& database)
{
    const Result<SettingValues> values = database.settings().readAll();
    if (!values)
        return false;
    const auto written = values->find(name(kHeadWrittenSetting));
    // No record counts as all flags off, so a project that never stored settings has nothing
    // pending.
    const QString filesCarry = written == values->end() ? headText(PageHead{}) : written->second;
    return filesCarry != headText(siteHeadOf(database));
}

PageHead newProjectHead()
{
    return {true, true, false};
}

} // namespace pkp
