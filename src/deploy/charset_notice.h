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

// What to do about the server's .htaccess. `onServer`: its size, nothing when there is none;
// `recorded`: what the record says this program sent there, null when nothing or when the
// server's bytes are no longer the ones sent. Only a file the program sent, still as it was
// sent, is ever replaced or removed.
NoticeStep decideCharsetNotice(bool wanted, std::optional<qint64> onServer,
                               const SentFile* recorded);

// What became of the .htaccess in one transfer.
struct NoticeOutcome {
    bool sent = false;       // the program's file went up in this transfer
    bool firstTime = false;  // and none of the program's was there before
    bool oursThere = false;  // the program's file is on the server now
    bool theirsKept = false; // the user's own file was left, with the line it needs named
};

// Sends, replaces or removes the program's .htaccess and keeps the record in step; a file of
// the recorded size is read back and compared before it counts as the program's. Never
// stops the transfer: returns what the final message should say, empty when nothing.
QString updateCharsetNotice(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                            const QHash<QString, SentFile>& sent, NoticeOutcome* outcome = nullptr);

// Takes the program's .htaccess off the server again, and out of the record.
Result<void> withdrawCharsetNotice(RemoteFolder& remote, TransferRecord& record, int target);

} // namespace pkp
