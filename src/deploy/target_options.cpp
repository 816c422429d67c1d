// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's entries that belong to one server and folder rather than to the project.
#include "transfer_record.h"

namespace pkp {

// Needs the method, host, port, user and folder in s.target filled in first. An unknown target, a
// missing row or a failed read gives false and leaves both fields as they were.
bool TransferRecord::readTargetOptions(TransferSettings& s)
{
    const std::optional<int> target = knownTargetId(s.target);
    if (!target)
        return false;
    Statement read(db_, "SELECT TellCharset, PublicUrl FROM t_TargetOption WHERE TargetId = ?");
    read.bind(1, *target);
    if (!read.step())
        return false;
    s.tellCharset = read.integer(0, 1) != 0;
    s.publicUrl = read.text(1);
    return true;
}

bool TransferRecord::writeTargetOptions(const TransferSettings& s)
{
    // Unlike the read, this adds the target when it is new, because the option row needs its id.
    Result<int> target = targetId(s.target);
    if (!target)
        return false;
    Statement write(db_, "INSERT OR REPLACE INTO t_TargetOption(TargetId, TellCharset, PublicUrl) "
                         "VALUES(?, ?, ?)");
    write.bind(1, target.value());
    write.bind(2, s.tellCharset ? 1 : 0);
    write.bind(3, s.publicUrl);
    return write.run();
}

bool TransferRecord::stopTellingCharset(int targetId)
{
    // An existing row keeps its PublicUrl, since the conflict clause touches TellCharset alone; OR
    // REPLACE would wipe the address.
    Statement write(db_, "INSERT INTO t_TargetOption(TargetId, TellCharset, PublicUrl) "
                         "VALUES(?, 0, '') ON CONFLICT(TargetId) DO UPDATE SET TellCharset = 0");
    write.bind(1, targetId);
    return write.run();
}

} // namespace pkp
