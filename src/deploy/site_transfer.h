// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deploy_types.h"
#include "remote_folder.h"
#include "result.h"
#include "site_check.h"
#include "transfer_observer.h"

#include <QStringList>

#include <functional>

namespace pkp {

struct PublishRequest {
    QString folder;    // the project folder, ending with "/"
    QStringList pages; // the listed pages' file names, in index order
    TransferTarget target;
    QString password;
    QString recordPath;         // the transfer record beside the project file
    bool tellCharset = false;   // send the .htaccess that names the pages' character set
    QString publicUrl;          // where the folder is seen on the web; empty: no check
    bool keepOutRobots = false; // send the robots.txt that keeps search engines out
    TransferLimits limits;
};

// One whole transfer to the request's server; the window holds one without knowing how it is done.
using Publishing = std::function<Result<TransferSummary>(const PublishRequest& request,
                                                         TransferObserver& observer)>;

// Sends what changed since the last confirmed transfer to a folder already reached: pages and
// images first, index.htm last, then removes the pages deleted since. The request's target
// names it in the record. With a public address and `check`, the pages are then read back.
Result<TransferSummary> publishSiteTo(const PublishRequest& request, RemoteFolder& remote,
                                      TransferObserver& observer, const SiteChecker& check = {});

} // namespace pkp
