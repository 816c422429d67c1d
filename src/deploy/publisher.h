// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deploy_types.h"
#include "remote_folder.h"
#include "result.h"
#include "transfer_observer.h"

#include <QStringList>

namespace pkp {

struct PublishRequest {
    QString folder;    // the project folder, ending with "/"
    QStringList pages; // the listed pages' file names, in index order
    TransferTarget target;
    QString password;
    QString recordPath;       // the transfer record beside the project file
    bool tellCharset = false; // send the .htaccess that names the pages' character set
    QString publicUrl;        // where the folder is seen on the web; empty: no check
};

// Sends what changed since the last confirmed transfer to that server and folder: pages and
// images first, index.htm last, then removes the pages deleted since. Runs on the caller's
// thread over one connection; stops at the first error and reports it.
Result<TransferSummary> publishSite(const PublishRequest& request, TransferObserver& observer);
// The same over a folder already reached; the request's target names it in the record.
Result<TransferSummary> publishSiteTo(const PublishRequest& request, RemoteFolder& remote,
                                      TransferObserver& observer);

} // namespace pkp
