// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "remote_folder.h"
#include "transfer_observer.h"
#include "transfer_plan.h"
#include "transfer_record.h"

namespace pkp {

// Carries out a plan: the missing folders, each file under its temporary name and then
// renamed, index.htm last, then the removals. A file is recorded only once the server has
// confirmed it under its final name; the first error stops the transfer and is returned.
// A step whose connection dropped or stalled runs again on new connections, once per wait
// of the limits.
Result<TransferSummary> runTransfer(RemoteFolder& remote, TransferRecord& record, int target,
                                    const QString& localFolder, const TransferPlan& plan,
                                    TransferObserver& observer, const TransferLimits& limits = {});

} // namespace pkp
