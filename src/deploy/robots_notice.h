// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "remote_folder.h"
#include "transfer_record.h"

namespace pkp {

// Sends the program's robots.txt beside the site while search engines are to keep out, and
// takes it back when not; a robots.txt of any other bytes is the user's, never written over or
// removed, and the line it needs is named. Keeps the record in step and never stops the
// transfer: returns what the final message should say, empty when nothing.
QString updateRobotsNotice(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                           const QHash<QString, SentFile>& sent);

} // namespace pkp
