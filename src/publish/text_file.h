// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>

namespace pkp {

// Windows code page 932 without a byte-order mark. Characters the code page cannot hold
// become numeric character references (&#NNNNN;), never "?" or a substitution byte.
QByteArray encodeCp932(const QString& text);
QString decodeCp932(const QByteArray& bytes);
// Turns back exactly the references encodeCp932 writes for characters outside the code
// page; any other "&...;", such as one of a character the code page holds, stays.
QString decodeCp932References(const QString& text);

// Writes the whole file through a temporary beside it, so an old file is replaced only
// by a complete new one, and a link at that name is replaced, never written through.
// `text` already holds its CR LF line ends. Fails with the system's error text.
Result<void> writeCp932File(const QString& path, const QString& text);
// Writes bytes whole through a temporary beside the target, as writeCp932File does.
Result<void> writeFileBytes(const QString& path, const QByteArray& bytes);
// Why the encoder cannot work (the code page missing from ICU); empty while it can.
QString cp932EncoderError();
// Fails when the file cannot be opened or read.
Result<QString> readCp932File(const QString& path);

} // namespace pkp
