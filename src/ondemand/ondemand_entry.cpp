// SPDX-License-Identifier: GPL-3.0-or-later
// The module's side: the real transfer, keyring and preview server behind the parts table.
#include "ondemand_parts.h"

#include "app_version.h"
#include "link_fetch.h"
#include "preview_server.h"
#include "publisher.h"

namespace {

std::unique_ptr<pkp::SecretStore> makeKeyring()
{
    return std::make_unique<pkp::KeychainSecretStore>();
}

pkp::PageServing makePreviewServing()
{
    // Shared, so that copies of the functions serve from one server. The browser gets the
    // forwarding page, so the token never stands on its command line.
    auto server = std::make_shared<pkp::PreviewServer>();
    return {[server](const QString& folder, const QString& file) {
                return server->forwardingPageFor(folder, file);
            },
            [server] { server->forgetSite(); }};
}

const pkp::OnDemandParts kParts{pkp::kOnDemandRevision, pkp::kAppVersion,    &pkp::publishSite,
                                &makeKeyring,           &makePreviewServing, &pkp::fetchLinks};

} // namespace

extern "C" __attribute__((visibility("default"))) const pkp::OnDemandParts* pkp_ondemand_parts()
{
    return &kParts;
}
