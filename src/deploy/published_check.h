// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site_check.h"

namespace pkp {

// Fetches each page from its public address as a visitor would and says, for the final
// message, whether it is what was sent and comes as HTML with the right character set. Stops
// at the first page the host does not answer for at all, and when the observer cancels.
SiteCheckReport checkPublishedSite(const SiteCheck& check, TransferObserver& observer);

} // namespace pkp
