#pragma once

#include <QByteArray>
#include <QString>

namespace pkp {

// "SHA256:" and the unpadded base64 of the key blob's SHA-256, as OpenSSH shows a key.
QString hostKeyFingerprint(const QByteArray& keyBlob);

} // namespace pkp
