// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ondemand_parts.h"

#include <QLibrary>
#include <QString>

#include <mutex>
#include <optional>

namespace pkp {

class Prompter;

// The module file's name, and where an installed program keeps it, relative to its executable.
QString onDemandFileName();
QString onDemandInstalledFolder(const QString& executableFolder);

// The module with the parts only a transfer, the keyring and the preview need, loaded the first
// time one of them is used and kept loaded to the end, as what it made may live that long.
class OnDemandModule {
public:
    // The folders to look in, the first holding the module wins.
    explicit OnDemandModule(QStringList folders) : folders_(std::move(folders)) {}
    OnDemandModule(const OnDemandModule&) = delete;
    OnDemandModule& operator=(const OnDemandModule&) = delete;

    // From any thread; the reason in Japanese when the module cannot be used. Tried once.
    Result<const OnDemandParts*> parts();

private:
    Result<const OnDemandParts*> load();

    QStringList folders_;
    std::mutex mutex_;
    std::optional<Result<const OnDemandParts*>> loaded_;
    QLibrary library_;
};

// The keyring, reached through the module when it is first asked.
class OnDemandKeyring : public SecretStore {
public:
    explicit OnDemandKeyring(OnDemandModule& module) : module_(module) {}
    Result<QString> read(const QString& key) override;
    Result<void> write(const QString& key, const QString& secret) override;
    Result<void> remove(const QString& key) override;

private:
    Result<SecretStore*> store();

    OnDemandModule& module_;
    std::unique_ptr<SecretStore> store_;
};

// A transfer through the module; the reason it cannot be loaded is the transfer's failure.
Publishing onDemandPublishing(OnDemandModule& module);

// The outside links of the site check through the module; the reason it cannot be loaded is
// the check's failure.
LinkChecking onDemandLinkChecking(OnDemandModule& module);

// The preview server, started through the module by the first page. Without the module the
// page is opened as a file, after `prompter` has said why. Both must outlive the result.
PageServing onDemandPreview(OnDemandModule& module, Prompter& prompter);

} // namespace pkp
