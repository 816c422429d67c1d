// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deploy_types.h"
#include "remote_folder.h"
#include "transfer_observer.h"
#include "transfer_record.h"

#include <QSet>
#include <QStringList>

#include <map>
#include <vector>

namespace pkp {

// What one transfer does, worked out from the site, the record and the server's listings.
struct TransferPlan {
    std::vector<SiteFile> toSend;
    QSet<QString> onServer; // of those to send, the ones the server already holds
    QStringList toRemove;   // pages sent earlier, still on the server
    QStringList toForget;   // pages sent earlier, already gone from the server
    QStringList folders;    // below the site's folder, parents first, that the files to send need
    QStringList leftovers;  // temporary files of earlier runs that this run does not rename
    qint64 bytes = 0;
};

using FolderListings = std::map<QString, RemoteListing>;

// One listing per folder of the site, the site's own folder first.
Result<FolderListings> listFolders(RemoteFolder& remote, const std::vector<SiteFile>& files,
                                   const TransferLimits& limits, const TransferObserver& observer);

// `kept`: listed files left unsent, whose copies on the server stay.
TransferPlan makePlan(const std::vector<SiteFile>& files, const QHash<QString, SentFile>& sent,
                      const FolderListings& listings, const QStringList& kept = {});

// The name a file travels under until the server holds all of it.
QString temporaryName(const QString& name);

// The folder part of a site file's name, "" for the site's own folder.
QString folderOf(const QString& name);

} // namespace pkp
