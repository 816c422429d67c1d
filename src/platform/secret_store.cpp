// SPDX-License-Identifier: GPL-3.0-or-later
#include "secret_store.h"

#include "keyring_wait.h"
#include "platform_messages.h"

#include <qt6keychain/keychain.h>

namespace pkp {

namespace {

// Entries are filed under this name together with their key, so changing it would leave passwords
// already saved out of reach.
const QString kService = QStringLiteral("ぽこぺHTML");

// Runs one keyring job to its end, or until the user stops waiting for it.
bool runJob(QKeychain::Job& job, bool& waited)
{
    // The jobs are local variables of the callers, so they must not delete themselves when
    // finished.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    waited = waitForKeyring(job, SIGNAL(finished(QKeychain::Job*)), [&job] { job.start(); });
    return waited && job.error() == QKeychain::NoError;
}

// When the user ended the wait the job may have no result, so its error text is used only after a
// completed wait.
Failure keyringFailure(const QKeychain::Job& job, bool waited)
{
    if (!waited)
        return failure(QString::fromUtf8(msg::kKeyringWaitEnded));
    return failure(QString::fromUtf8(msg::kKeyringUnavailable) + QStringLiteral(" (") +
                   job.errorString() + u')');
}

} // namespace

Result<QString> KeychainSecretStore::read(const QString& key)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    bool waited = true;
    if (runJob(job, waited))
        return job.textData();
    // A missing entry is a normal answer and gives empty text. The error is looked at only if the
    // job was waited for to its end.
    if (waited && job.error() == QKeychain::EntryNotFound)
        return QString();
    return keyringFailure(job, waited);
}

Result<void> KeychainSecretStore::write(const QString& key, const QString& secret)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    bool waited = true;
    if (runJob(job, waited))
        return {};
    return keyringFailure(job, waited);
}

Result<void> KeychainSecretStore::remove(const QString& key)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    bool waited = true;
    // Removing an entry that does not exist counts as success, since the key is gone either way.
    if (runJob(job, waited) || (waited && job.error() == QKeychain::EntryNotFound))
        return {};
    return keyringFailure(job, waited);
}

} // namespace pkp
