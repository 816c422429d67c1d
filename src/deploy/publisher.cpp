// SPDX-License-Identifier: GPL-3.0-or-later
#include "publisher.h"

#include "connection_watch.h"
#include "curl_session.h"
#include "published_check.h"
#include "ssh_session.h"
#include "webdav_session.h"

#include <memory>

namespace pkp {

// Turns the request's target into server paths, picks a RemoteFolder implementation by transfer
// method, and hands it to publishSiteTo with checkPublishedSite as the check to use. A target that
// RemotePaths::of refuses ends the call before a session object is created.
Result<TransferSummary> publishSite(const PublishRequest& request, TransferObserver& observer)
{
    Result<RemotePaths> paths = RemotePaths::of(request.target);
    if (!paths)
        return failureOf(paths);
    // Outlives the session, whose sockets it holds.
    ConnectionWatch watch(request.limits, observer);
    std::unique_ptr<RemoteFolder> remote;
    // SFTP and the WebDAV methods are picked out first; whatever method is left goes to
    // CurlSession, so a new method lands there unless it gets a branch of its own.
    if (request.target.method == TransferMethod::Sftp)
        remote = std::make_unique<SshSession>(request.target, paths.value(), request.password,
                                              observer, watch);
    else if (isWebDav(request.target.method))
        remote = std::make_unique<WebDavSession>(request.target, paths.value(), request.password,
                                                 observer, watch);
    else
        remote = std::make_unique<CurlSession>(request.target, paths.value(), request.password,
                                               observer, watch);
    return publishSiteTo(request, *remote, observer, checkPublishedSite);
}

} // namespace pkp
