// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "remote_folder.h"
#include "transfer_record.h"

#include <QByteArray>

#include <optional>

namespace pkp {

inline constexpr const char* kCharsetNoticeName = ".htaccess";

// The .htaccess the program sends: Apache httpd, and the servers that read its files, then
// serve the pages as Shift_JIS whatever character set the host names by default.
QByteArray charsetNoticeContent();

enum class NoticeStep { Nothing, Send, Remove, LeaveTheirs };

// A file the program keeps beside the site on the server, and what the final message says of it.
struct NoticeFile {
    QString name;
    QByteArray content;
    const char* theirs;     // %1 the line a file of the user's own needs
    const char* line;       // that line
    const char* notSent;    // %1 why
    const char* notRemoved; // %1 why
};
NoticeFile charsetNotice();
// The robots.txt that keeps search engines out.
NoticeFile robotsNotice();

// What to do about the server's file. `onServer`: its size, nothing when there is none;
// `recorded`: what the record says this program sent there, null when nothing. Only a file
// the program sent, still of the size it had, is ever replaced or removed.
NoticeStep decideNotice(const NoticeFile& notice, bool wanted, std::optional<qint64> onServer,
                        const SentFile* recorded);
NoticeStep decideCharsetNotice(bool wanted, std::optional<qint64> onServer,
                               const SentFile* recorded);

// Sends, replaces or removes the program's .htaccess and keeps the record in step. Never
// stops the transfer: returns what the final message should say, empty when nothing.
QString updateCharsetNotice(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                            const QHash<QString, SentFile>& sent);
// The same for any of the program's files beside the site.
QString updateNoticeFile(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                         const QHash<QString, SentFile>& sent, const NoticeFile& notice);

} // namespace pkp
