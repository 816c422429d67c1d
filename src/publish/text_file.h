#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pkp {

// Outcome of writing a file: the system's error text when it failed.
struct WriteResult {
    bool ok = true;
    QString error;
};

// Windows code page 932 without a byte-order mark. Characters the code page cannot hold
// become numeric character references (&#NNNNN;), never "?" or a substitution byte.
QByteArray encodeCp932(const QString& text);
QString decodeCp932(const QByteArray& bytes);

// Writes the whole file through a temporary beside it, so an old file is replaced only
// by a complete new one. `text` already holds its CR LF line ends.
WriteResult writeCp932File(const QString& path, const QString& text);
// Writes bytes whole through a temporary beside the target, as writeCp932File does.
WriteResult writeFileBytes(const QString& path, const QByteArray& bytes);
// Why the encoder cannot work (the code page missing from ICU); empty while it can.
QString cp932EncoderError();
// nullopt when the file cannot be opened or read.
std::optional<QString> readCp932File(const QString& path);

} // namespace pkp
