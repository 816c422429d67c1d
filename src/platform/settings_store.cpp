// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_store.h"

#include "platform_messages.h"
#include "text.h"

#include <QSettings>

namespace pkp {

namespace {

// Keeps settings as strings in an INI file through QSettings, where keyPath() joins a section and
// a key into "section/key", a group and an entry in it. The base class builds its batch calls by
// looping over the single ones, so a new store need only supply those. The QSettings-backed class
// overrides the batches so that many changes share one sync().
QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

void SettingsStore::setValues(const QString& section, const Values& values)
{
    for (const auto& [key, value] : values)
        setValue(section, key, value);
}

void SettingsStore::removeKeys(const QString& section, const QStringList& keys)
{
    for (const QString& key : keys)
        remove(section, key);
}

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            text(msg::kAppName), text(msg::kAppName)))
{
}

QtSettingsStore::QtSettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

// Defaulted here, where QSettings is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
QtSettingsStore::~QtSettingsStore() = default;

QString QtSettingsStore::value(const QString& section, const QString& key,
                               const QString& defaultValue)
{
    // The default is used only when the key is absent; a stored empty string comes back empty.
    return settings_->value(keyPath(section, key), defaultValue).toString();
}

void QtSettingsStore::setValue(const QString& section, const QString& key, const QString& value)
{
    settings_->setValue(keyPath(section, key), value);
    // Writes the change out now instead of at a later turn of the event loop.
    settings_->sync();
}

void QtSettingsStore::remove(const QString& section, const QString& key)
{
    settings_->remove(keyPath(section, key));
    settings_->sync();
}

void QtSettingsStore::setValues(const QString& section, const Values& values)
{
    for (const auto& [key, value] : values)
        settings_->setValue(keyPath(section, key), value);
    settings_->sync();
}

void QtSettingsStore::removeKeys(const QString& section, const QStringList& keys)
{
    for (const QString& key : keys)
        settings_->remove(keyPath(section, key));
    settings_->sync();
}

} // namespace pkp
