// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notice_file.h"
#include "remote_folder.h"
#include "transfer_record.h"

#include <QByteArray>

namespace pkp {

inline constexpr const char* kCharsetNoticeName = ".htaccess";

// The .htaccess the program sends: Apache httpd, and the servers that read its files, then
// serve the pages as Shift_JIS whatever character set the host names by default.
QByteArray charsetNoticeContent();

// Sends, replaces or removes the program's .htaccess as `wanted` says (see updateNotice).
QString updateCharsetNotice(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                            const QHash<QString, SentFile>& sent, NoticeOutcome* outcome = nullptr);

// Takes the program's .htaccess off the server again, and out of the record.
Result<void> withdrawCharsetNotice(RemoteFolder& remote, TransferRecord& record, int target);

} // namespace pkp
