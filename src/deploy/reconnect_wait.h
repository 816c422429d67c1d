// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deploy_types.h"
#include "transfer_observer.h"

namespace pkp {

// Waits before the new connection of `attempt` (from 1) as the limits say; a cancel ends the
// wait at once.
void waitBeforeReconnect(int attempt, const TransferLimits& limits,
                         const TransferObserver& observer);

} // namespace pkp
