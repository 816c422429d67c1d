// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "remote_folder.h"
#include "result.h"
#include "transfer_record.h"

#include <QByteArray>
#include <QString>

namespace pkp {

// The small files the program writes itself and keeps on the server (.htaccess, robots.txt).

// How the record names a notice's bytes.
QByteArray noticeHash(const QByteArray& content);

// A file of the recorded size is the program's only if its bytes are the ones it sent: a
// user's own file may happen to have that size.
Result<bool> noticeBytesMatch(RemoteFolder& remote, const QString& name, const SentFile& recorded);

// Sends `content` as `name` under a temporary name and renames it, like every file of the site,
// then records it; `replacing` says a file of that name is on the server already.
Result<void> sendNoticeFile(RemoteFolder& remote, TransferRecord& record, int target,
                            const QString& name, const QByteArray& content, bool replacing);

} // namespace pkp
