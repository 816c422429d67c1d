// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_events.h"

#include "project_database.h"
#include "settings_table.h"

namespace pkp {

namespace {

// Keeps the choices for what the index shows below its page list in the project's settings, and
// turns stored page events into the rows shown there. indexExtrasOf reads the options first,
// fetches as many events as they call for and hands both to indexExtrasFrom, which works without
// the database.
QString name(const char* setting)
{
    return QString::fromLatin1(setting);
}

QString shownDate(const QString& day)
{
    QString date = day;
    return date.replace(u'-', u'/');
}

QString whatHappened(PageEventKind kind)
{
    switch (kind) {
    case PageEventKind::Added:
        return QStringLiteral("追加");
    case PageEventKind::Deleted:
        return QStringLiteral("削除");
    case PageEventKind::Updated:
        // Updated shares the word below with any value outside the three kinds.
        break;
    }
    return QStringLiteral("更新");
}

} // namespace

IndexOptions indexOptionsOf(ProjectDatabase& database)
{
    const Result<SettingValues> values = database.settings().readAll();
    // Settings that cannot be read count as the defaults, with both parts off.
    if (!values)
        return {};
    const IndexOptions fallback;
    return {settingFlag(*values, name(kWhatsNewSetting), false),
            settingNumber(*values, name(kWhatsNewCountSetting), fallback.count, kMinWhatsNew,
                          kMaxWhatsNew),
            settingFlag(*values, name(kLastUpdatedSetting), false)};
}

Result<void> storeIndexOptions(ProjectDatabase& database, const IndexOptions& options)
{
    return database.settings().write({{name(kWhatsNewSetting), flagText(options.whatsNew)},
                                      {name(kWhatsNewCountSetting), QString::number(options.count)},
                                      {name(kLastUpdatedSetting), flagText(options.lastUpdated)}});
}

IndexExtras indexExtrasFrom(const IndexOptions& options, const std::vector<PageEvent>& events)
{
    IndexExtras extras;
    extras.whatsNew = options.whatsNew;
    extras.lastUpdated = options.lastUpdated;
    // The first event is taken as the newest, so the caller must pass them newest first.
    if (options.lastUpdated && !events.empty())
        extras.lastDate = shownDate(events.front().day);
    if (!options.whatsNew)
        return extras;
    for (const PageEvent& event : events) {
        if (int(extras.events.size()) >= options.count)
            break;
        // The row of a deleted page has no file name, but keeps its day, title and kind.
        extras.events.push_back({shownDate(event.day),
                                 event.kind == PageEventKind::Deleted ? QString() : event.fileName,
                                 event.title, whatHappened(event.kind)});
    }
    return extras;
}

IndexExtras indexExtrasOf(ProjectDatabase& database)
{
    const IndexOptions options = indexOptionsOf(database);
    if (!options.whatsNew && !options.lastUpdated)
        return {};
    // The date of the last update alone needs just one event.
    const Result<std::vector<PageEvent>> events =
        database.events().latest(options.whatsNew ? options.count : 1);
    if (!events)
        return {};
    return indexExtrasFrom(options, *events);
}

PageEvent pageEvent(const QString& fileName, const QString& title, PageEventKind kind,
                    const QDateTime& at)
{
    // The day is kept as "yyyy-MM-dd"; shownDate makes "yyyy/MM/dd" of it for the index.
    return {at.toString(QStringLiteral("yyyy-MM-dd")), fileName, title, kind};
}

} // namespace pkp
