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
// Turns back exactly the references encodeCp932 writes for characters outside the code
// page; any other "&...;", such as one of a character the code page holds, stays.
QString decodeCp932References(const QString& text);

// Writes the whole file through a temporary beside it, so an old file is replaced only
// by a complete new one. `text` already holds its CR LF line ends.
WriteResult writeCp932File(const QString& path, const QString& text);
// nullopt when the file cannot be opened or read.
std::optional<QString> readCp932File(const QString& path);

} // namespace pkp
