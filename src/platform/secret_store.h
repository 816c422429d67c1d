// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QString>

namespace pkp {

// The desktop's keyring, for passwords that the user asked to keep. Nothing else holds them.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The saved secret, or empty text when none is saved; fails without a keyring.
    virtual Result<QString> read(const QString& key) = 0;
    virtual Result<void> write(const QString& key, const QString& secret) = 0;
    virtual Result<void> remove(const QString& key) = 0;
};

// The Secret Service through QtKeychain, never with its plain-file fallback.
class KeychainSecretStore : public SecretStore {
public:
    Result<QString> read(const QString& key) override;
    Result<void> write(const QString& key, const QString& secret) override;
    Result<void> remove(const QString& key) override;
};

} // namespace pkp
