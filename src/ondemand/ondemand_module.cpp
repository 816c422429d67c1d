// SPDX-License-Identifier: GPL-3.0-or-later
#include "ondemand_module.h"

#include "app_version.h"
#include "ondemand_messages.h"
#include "prompter.h"

#include <QDir>
#include <QFileInfo>

namespace pkp {

// Finds and loads a shared library on first use, then wraps its table of functions in the
// interfaces the program calls. The keyring, publishing, link checking and preview wrappers all
// get the table from OnDemandModule::parts(), and turn a failed load into their own kind of
// failure or warning. They keep the module by reference, so it must outlive them. Creating a
// wrapper loads nothing; the first real request does.
QString onDemandFileName()
{
    return QStringLiteral(POKOPE_ONDEMAND_FILE);
}

QString onDemandInstalledFolder(const QString& executableFolder)
{
    // cleanPath() works on the text alone: it folds away "." and ".." without checking that the
    // folder exists.
    return QDir::cleanPath(
        QDir(executableFolder).filePath(QStringLiteral(POKOPE_ONDEMAND_FROM_BIN)));
}

Result<const OnDemandParts*> OnDemandModule::parts()
{
    // Held through the load itself, so a second thread waits for the first one's result instead of
    // loading again. A failure is kept like a success, and later calls get the same reason.
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!loaded_)
        loaded_.emplace(load());
    return *loaded_;
}

Result<const OnDemandParts*> OnDemandModule::load()
{
    // The fallback when no folder holds the file: loading is still tried there, so that the
    // library's own error text can go into the message.
    QString path = QDir(folders_.value(0)).filePath(onDemandFileName());
    for (const QString& folder : std::as_const(folders_)) {
        const QString candidate = QDir(folder).filePath(onDemandFileName());
        // Being a file is the only test here. One that then fails to load, or belongs to another
        // build, ends the search; later folders are not tried.
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    library_.setFileName(path);
    if (!library_.load())
        return failure(QString::fromUtf8(msg::kOnDemandMissing).arg(library_.errorString()));
    const auto entry = reinterpret_cast<PkpOnDemandEntry>(library_.resolve(POKOPE_ONDEMAND_ENTRY));
    const OnDemandParts* parts = entry ? entry() : nullptr;
    // The revision is compared before any other member, since a table of another revision may be
    // laid out differently after it. A missing entry symbol gives a null table and the same
    // message.
    if (!parts || parts->revision != kOnDemandRevision || parts->appVersion != kAppVersion)
        return failure(QString::fromUtf8(msg::kOnDemandOtherBuild).arg(path));
    return parts;
}

Result<SecretStore*> OnDemandKeyring::store()
{
    // Made once and owned by store_; callers get a plain pointer that is good as long as this
    // keyring. After a failure store_ stays empty, and the next call asks the module again, which
    // repeats its remembered answer.
    if (!store_) {
        Result<const OnDemandParts*> parts = module_.parts();
        if (!parts)
            return failureOf(parts);
        store_ = parts.value()->makeKeyring();
    }
    return store_.get();
}

Result<QString> OnDemandKeyring::read(const QString& key)
{
    Result<SecretStore*> keyring = store();
    return keyring ? keyring.value()->read(key) : failureOf(keyring);
}

Result<void> OnDemandKeyring::write(const QString& key, const QString& secret)
{
    Result<SecretStore*> keyring = store();
    return keyring ? keyring.value()->write(key, secret) : failureOf(keyring);
}

Result<void> OnDemandKeyring::remove(const QString& key)
{
    Result<SecretStore*> keyring = store();
    return keyring ? keyring.value()->remove(key) : failureOf(keyring);
}

Publishing onDemandPublishing(OnDemandModule& module)
{
    // The load happens inside the call, on whichever thread runs the transfer, not when this
    // function is made.
    return [&module](const PublishRequest& request,
                     TransferObserver& observer) -> Result<TransferSummary> {
        Result<const OnDemandParts*> parts = module.parts();
        if (!parts)
            return failureOf(parts);
        return parts.value()->publishSite(request, observer);
    };
}

LinkChecking onDemandLinkChecking(OnDemandModule& module)
{
    return [&module](const LinkCheckRequest& request,
                     const std::atomic<bool>& cancel) -> Result<std::vector<LinkAnswer>> {
        Result<const OnDemandParts*> parts = module.parts();
        if (!parts)
            return failureOf(parts);
        return parts.value()->checkLinks(request, cancel);
    };
}

PageServing onDemandPreview(OnDemandModule& module, Prompter& prompter)
{
    // Starts with both functions empty and is shared by the two lambdas, so that forget reaches
    // the server that open has started.
    auto serving = std::make_shared<PageServing>();
    auto open = [&module, &prompter, serving](const QString& folder, const QString& file) {
        if (!serving->open) {
            Result<const OnDemandParts*> parts = module.parts();
            if (!parts) {
                // A failure leaves serving empty, so each later page warns again; the empty string
                // returned stands for no served address.
                prompter.showWarning(parts.error() + QLatin1Char('\n') +
                                     QString::fromUtf8(msg::kPreviewAsFile));
                return QString();
            }
            *serving = parts.value()->makePreviewServing();
        }
        return serving->open(folder, file);
    };
    // Nothing was served before the module's first page.
    auto forget = [serving] {
        if (serving->forget)
            serving->forget();
    };
    return {open, forget};
}

} // namespace pkp
