#include "secret_store.h"

#include "platform_messages.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace pkp {

namespace {

const QString kService = QStringLiteral("ぽこぺHTML");

// Runs one keyring job to its end while the window's events go on.
bool runJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

Failure keyringFailure(const QKeychain::Job& job)
{
    return failure(QString::fromUtf8(msg::kKeyringUnavailable) + QStringLiteral(" (") +
                   job.errorString() + u')');
}

} // namespace

Result<QString> KeychainSecretStore::read(const QString& key)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (runJob(job))
        return job.textData();
    if (job.error() == QKeychain::EntryNotFound)
        return QString();
    return keyringFailure(job);
}

Result<void> KeychainSecretStore::write(const QString& key, const QString& secret)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    if (runJob(job))
        return {};
    return keyringFailure(job);
}

Result<void> KeychainSecretStore::remove(const QString& key)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    if (runJob(job) || job.error() == QKeychain::EntryNotFound)
        return {};
    return keyringFailure(job);
}

} // namespace pkp
