// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site_transfer.h"

namespace pkp {

// Sends the site to the request's server over one connection, SFTP through libssh, FTP, FTPS and
// WebDAV through libcurl, then reads it back from its public address when one is given. Runs
// on the caller's thread; stops at the first error and reports it.
Result<TransferSummary> publishSite(const PublishRequest& request, TransferObserver& observer);

} // namespace pkp
