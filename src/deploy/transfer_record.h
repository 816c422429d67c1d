// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deploy_types.h"
#include "result.h"
#include "sqlite_db.h"

#include <QHash>

#include <optional>

namespace pkp {

// What went to a server earlier, as the server confirmed it.
struct SentFile {
    SiteFile::Kind kind = SiteFile::Kind::Page;
    qint64 size = 0;
    QByteArray hash;
    QString remoteTime; // the server's listing time of the copy sent; empty when unknown
};

// The dialog's last entries for a project; the password is never among them.
struct TransferSettings {
    TransferTarget target;
    bool savePassword = false;
    // Kept per server and folder: the same project may go to hosts that differ in both.
    bool tellCharset = true;
    QString publicUrl;
};

// The transfer record beside the project file ("site.qph" → "site.qpt"): per server and
// folder, every file sent with its hash, and the dialog's settings. A file of its own keeps
// the project file's format untouched and moves with the folder.
class TransferRecord {
public:
    static QString pathFor(const QString& projectPath);

    Result<void> open(const QString& path);
    void close() { db_.close(); }

    // The id of a server and folder, added on first use.
    Result<int> targetId(const TransferTarget& target);
    // The id of a server and folder met before; nothing for one never used.
    std::optional<int> knownTargetId(const TransferTarget& target);
    Result<QHash<QString, SentFile>> sentFiles(int target);
    // Called only after the server confirmed the file under its final name.
    Result<void> markSent(int target, const SiteFile& file);
    Result<void> forget(int target, const QString& name);
    // The time the server's listing showed for a file just recorded as sent.
    Result<void> noteRemoteTime(int target, const QString& name, const QString& time);

    // The last entries, with the last server's own options.
    Result<TransferSettings> settings();
    // Also keeps the options under the entries' server and folder.
    Result<void> saveSettings(const TransferSettings& settings);
    // Puts the options kept for `settings.target` into it; false when none were kept.
    bool readTargetOptions(TransferSettings& settings);
    // Unticks the .htaccess option of one server and folder, keeping its other options.
    bool stopTellingCharset(int targetId);

private:
    Result<void> fail();
    QString setting(const char* key, const QString& fallback);
    bool putSetting(const char* key, const QString& value);
    bool writeTargetOptions(const TransferSettings& settings);

    Database db_;
};

} // namespace pkp
