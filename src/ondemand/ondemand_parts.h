// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser.h"
#include "link_check.h"
#include "secret_store.h"
#include "site_transfer.h"

#include <memory>

namespace pkp {

// Raised whenever OnDemandParts changes, so a module of another build is refused, not called.
inline constexpr int kOnDemandRevision = 2;

// What the module loaded on demand gives the program: the parts that pull in libcurl, libssh,
// QtKeychain and Qt's network modules, which a start without a transfer or preview never needs.
struct OnDemandParts {
    int revision;
    float appVersion;
    Result<TransferSummary> (*publishSite)(const PublishRequest& request,
                                           TransferObserver& observer);
    std::unique_ptr<SecretStore> (*makeKeyring)();
    // The preview server, made on the first page and serving until the function is destroyed.
    PageServing (*makePreviewServing)();
    // The outside links of the site check.
    Result<std::vector<LinkAnswer>> (*checkLinks)(const LinkCheckRequest& request,
                                                  const std::atomic<bool>& cancel);
};

} // namespace pkp

// The one symbol the module exports.
#define POKOPE_ONDEMAND_ENTRY "pkp_ondemand_parts"
extern "C" {
using PkpOnDemandEntry = const pkp::OnDemandParts* (*)();
}
