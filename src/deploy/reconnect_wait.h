// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transfer_observer.h"

namespace pkp {

// Waits before a new connection, longer at each attempt (from 1), so a server that ran out of
// ports or restarts has time; a cancel ends the wait at once.
void waitBeforeReconnect(int attempt, const TransferObserver& observer);

} // namespace pkp
