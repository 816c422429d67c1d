// SPDX-License-Identifier: GPL-3.0-or-later
#include "robots_notice.h"

#include "charset_messages.h"
#include "notice_file.h"
#include "page_head.h"

namespace pkp {

// Describes robots.txt as a Notice, with its name, content, messages and needed line, and leaves
// the sending, removing and record keeping to updateNotice.
QString updateRobotsNotice(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                           const QHash<QString, SentFile>& sent)
{
    // The values go in by position, so their order must follow that of Notice's members.
    const Notice notice{QString::fromLatin1(kRobotsFileName),
                        robotsFileContent(),
                        msg::kRobotsNotSent,
                        msg::kRobotsNotRemoved,
                        msg::kTheirRobots,
                        kRobotsLine};
    return updateNotice(remote, record, target, wanted, sent, notice);
}

} // namespace pkp
