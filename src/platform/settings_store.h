// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QSettings;

namespace pkp {

// The per-user settings, as application, section and key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString value(const QString& section, const QString& key,
                          const QString& defaultValue) = 0;
    virtual void setValue(const QString& section, const QString& key, const QString& value) = 0;
    virtual void remove(const QString& section, const QString& key) = 0;

    // Several keys of one section in one write to the disk; by default one after the other.
    using Values = QList<std::pair<QString, QString>>;
    virtual void setValues(const QString& section, const Values& values);
    virtual void removeKeys(const QString& section, const QStringList& keys);
};

// Backed by QSettings under the program's name, in the desktop's config folder.
class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();
    explicit QtSettingsStore(const QString& iniPath); // for tests and tools
    ~QtSettingsStore() override;

    QString value(const QString& section, const QString& key, const QString& defaultValue) override;
    void setValue(const QString& section, const QString& key, const QString& value) override;
    void remove(const QString& section, const QString& key) override;
    void setValues(const QString& section, const Values& values) override;
    void removeKeys(const QString& section, const QStringList& keys) override;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace pkp
