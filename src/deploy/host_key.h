// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>

namespace pkp {

// "SHA256:" and the unpadded base64 of the key blob's SHA-256, as OpenSSH shows a key.
QString hostKeyFingerprint(const QByteArray& keyBlob);

// The known_hosts line OpenSSH writes for this key: "[host]:port" unless the port is 22.
// Empty when the blob does not start with a key type name.
QByteArray knownHostsLine(const QString& host, int port, const QByteArray& keyBlob);

// Adds the line at the end of the user's file, keeping every byte already there; a missing
// file is made private (0600) in a private folder (0700).
Result<void> appendKnownHost(const QString& file, const QByteArray& line);

} // namespace pkp
