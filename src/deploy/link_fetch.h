// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link_check.h"

namespace pkp {

// The outside addresses of a site, a few at a time over libcurl: certificates verified,
// redirects followed (http and https only), the request's time limits on each.
Result<std::vector<LinkAnswer>> fetchLinks(const LinkCheckRequest& request,
                                           const std::atomic<bool>& cancel);

} // namespace pkp
