// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer_plan.h"

#include "reconnect_wait.h"

#include "remote_listing.h"

#include <algorithm>

namespace pkp {

namespace {

QString baseName(const QString& name)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole name.
    return name.mid(name.lastIndexOf(u'/') + 1);
}

// Compares the record's hash first, then the listed size, then the listed time; the first
// difference means sending. A file missing from the record or the listing is sent too.
bool needsSending(const SiteFile& file, const QHash<QString, SentFile>& sent,
                  const FolderListings& listings)
{
    const auto recorded = sent.constFind(file.name);
    if (recorded == sent.constEnd() || recorded->hash != file.hash)
        return true;
    // at() throws for a folder that was not listed, so the listings must come from listFolders
    // over the same files.
    const RemoteListing& listing = listings.at(folderOf(file.name));
    const auto remote = listing.sizes.constFind(baseName(file.name));
    if (remote == listing.sizes.constEnd() || *remote != file.size)
        return true;
    // Written again on the server since, though to the same size.
    const QString time = listing.times.value(baseName(file.name));
    // Times count only when both are known. A file whose time was never noted is judged by hash
    // and size alone.
    return !recorded->remoteTime.isEmpty() && !time.isEmpty() &&
           !sameListingTime(recorded->remoteTime, time);
}

// Files under the program's temporary suffix that no file of this run will be renamed from.
QStringList leftoversOf(const std::vector<SiteFile>& toSend, const FolderListings& listings)
{
    // With a.htm to send, a.htm.pkp-part is spared here, as the run writes that name again and
    // renames it away.
    QSet<QString> reused;
    for (const SiteFile& file : toSend)
        reused.insert(temporaryName(file.name));
    QStringList leftovers;
    for (const auto& [folder, listing] : listings) {
        for (auto it = listing.sizes.constBegin(); it != listing.sizes.constEnd(); ++it) {
            // Listing keys are bare names, so folder "img" and key "a.png" join to "img/a.png",
            // the form the site's names have.
            const QString name = folder.isEmpty() ? it.key() : folder + u'/' + it.key();
            if (name.endsWith(temporaryName(QString())) && !reused.contains(name))
                leftovers.append(name);
        }
    }
    leftovers.sort();
    return leftovers;
}

} // namespace

QString temporaryName(const QString& name)
{
    return name + QStringLiteral(".pkp-part");
}

QString folderOf(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    return slash < 0 ? QString() : name.left(slash);
}

Result<FolderListings> listFolders(RemoteFolder& remote, const std::vector<SiteFile>& files,
                                   const TransferLimits& limits, const TransferObserver& observer)
{
    FolderListings listings;
    // The site's own folder, "", is listed even when there are no files, since makePlan looks it
    // up with at().
    QStringList folders{QString()};
    for (const SiteFile& file : files) {
        if (!folders.contains(folderOf(file.name)))
            folders.append(folderOf(file.name));
    }
    for (const QString& folder : folders) {
        Result<RemoteListing> listing = remote.list(folder);
        // Kept because a retry may fail in another way; the caller gets the first error.
        const Result<RemoteListing> first = listing;
        const int attempts = int(limits.reconnectWaitsMs.size());
        // Only a lost connection is tried again; other errors end the loop at once. Three waits
        // allow up to four listings of one folder.
        for (int attempt = 1;
             !listing && remote.connectionLost() && attempt <= attempts && !observer.cancelled();
             ++attempt) {
            remote.dropConnection();
            waitBeforeReconnect(attempt, limits, observer);
            // A cancel during the wait leaves the failed listing in place, so the function returns
            // the first error.
            if (!observer.cancelled())
                listing = remote.list(folder);
        }
        if (!listing)
            return failureOf(first);
        listings.emplace(folder, listing.value());
    }
    return listings;
}

TransferPlan makePlan(const std::vector<SiteFile>& files, const QHash<QString, SentFile>& sent,
                      const FolderListings& listings, const QStringList& kept)
{
    TransferPlan plan;
    // Kept names count as current, so a page left unsent is neither removed from the server nor
    // forgotten.
    QSet<QString> current(kept.begin(), kept.end());
    for (const SiteFile& file : files) {
        current.insert(file.name);
        if (needsSending(file, sent, listings)) {
            plan.toSend.push_back(file);
            // The transfer loop needs this to know when an old copy must go before the rename, on
            // servers where a rename cannot replace it.
            if (listings.at(folderOf(file.name)).sizes.contains(baseName(file.name)))
                plan.onServer.insert(file.name);
            plan.bytes += file.size;
        }
    }
    plan.leftovers = leftoversOf(plan.toSend, listings);
    // Some servers list a missing folder as an empty one, so every folder a file goes to is
    // made, and one already there is no error.
    for (const SiteFile& file : plan.toSend) {
        const QString folder = folderOf(file.name);
        if (!plan.folders.contains(folder))
            plan.folders.append(folder);
    }
    // A string sorts before a longer one that starts with it, so "img" is made before "img/small".
    std::sort(plan.folders.begin(), plan.folders.end());
    const RemoteListing& top = listings.at(QString());
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        // Only pages that left the site are cleaned up. Other kinds of file sent earlier stay on
        // the server and in the record.
        if (it->kind != SiteFile::Kind::Page || current.contains(it.key()))
            continue;
        (top.sizes.contains(it.key()) ? plan.toRemove : plan.toForget).append(it.key());
    }
    return plan;
}

} // namespace pkp
