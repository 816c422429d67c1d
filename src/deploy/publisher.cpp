#include "publisher.h"

#include "curl_session.h"
#include "deploy_messages.h"
#include "site_files.h"
#include "transfer_record.h"

#include <QSet>

#include <map>

namespace pkp {

namespace {

QString folderOf(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    return slash < 0 ? QString() : name.left(slash);
}

QString baseName(const QString& name)
{
    return name.mid(name.lastIndexOf(u'/') + 1);
}

struct Plan {
    std::vector<SiteFile> toSend;
    QSet<QString> onServer; // of those to send, the ones the server already holds
    QStringList toRemove;   // pages sent earlier, still on the server
    QStringList toForget;   // pages sent earlier, already gone from the server
    QStringList missingFolders;
    qint64 bytes = 0;
};

// One listing per folder of the site, in the order the folders are first named.
Result<std::map<QString, RemoteListing>> listFolders(CurlSession& session,
                                                     const std::vector<SiteFile>& files)
{
    std::map<QString, RemoteListing> listings;
    for (const SiteFile& file : files) {
        const QString folder = folderOf(file.name);
        if (listings.count(folder))
            continue;
        Result<RemoteListing> listing = session.list(folder);
        if (!listing)
            return failureOf(listing);
        listings.emplace(folder, listing.value());
    }
    return listings;
}

bool needsSending(const SiteFile& file, const QHash<QString, SentFile>& sent,
                  const std::map<QString, RemoteListing>& listings)
{
    const auto recorded = sent.constFind(file.name);
    if (recorded == sent.constEnd() || recorded->hash != file.hash)
        return true;
    const RemoteListing& listing = listings.at(folderOf(file.name));
    const auto remote = listing.sizes.constFind(baseName(file.name));
    return remote == listing.sizes.constEnd() || *remote != file.size;
}

// `kept`: listed files that were not sent, whose copies on the server stay.
Plan makePlan(const std::vector<SiteFile>& files, const QHash<QString, SentFile>& sent,
              const std::map<QString, RemoteListing>& listings, const QStringList& kept)
{
    Plan plan;
    QSet<QString> current(kept.begin(), kept.end());
    for (const SiteFile& file : files) {
        current.insert(file.name);
        if (needsSending(file, sent, listings)) {
            plan.toSend.push_back(file);
            if (listings.at(folderOf(file.name)).sizes.contains(baseName(file.name)))
                plan.onServer.insert(file.name);
            plan.bytes += file.size;
        }
    }
    for (const auto& [folder, listing] : listings) {
        if (!listing.present)
            plan.missingFolders.append(folder);
    }
    const RemoteListing& top = listings.at(QString());
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        if (it->kind != SiteFile::Kind::Page || current.contains(it.key()))
            continue;
        (top.sizes.contains(it.key()) ? plan.toRemove : plan.toForget).append(it.key());
    }
    return plan;
}

class Transfer {
public:
    Transfer(CurlSession& session, TransferRecord& record, int target, TransferObserver& observer)
        : session_(session), record_(record), target_(target), observer_(observer)
    {
    }

    Result<TransferSummary> run(const QString& folder, const Plan& plan)
    {
        observer_.started(int(plan.toSend.size()), plan.bytes);
        for (const QString& missing : plan.missingFolders) {
            if (auto made = session_.makeFolder(missing); !made)
                return failureOf(made);
        }
        for (const SiteFile& file : plan.toSend) {
            if (auto sent = sendOne(folder, file, plan.onServer.contains(file.name)); !sent)
                return failureOf(sent);
        }
        for (const QString& name : plan.toRemove) {
            if (auto removed = removeOne(name); !removed)
                return failureOf(removed);
        }
        for (const QString& name : plan.toForget) {
            if (auto forgotten = record_.forget(target_, name); !forgotten)
                return failureOf(forgotten);
        }
        summary_.warning = session_.hostKeyNotKept();
        return summary_;
    }

private:
    Result<void> sendOne(const QString& folder, const SiteFile& file, bool replacing)
    {
        if (observer_.cancelled())
            return failure(QString::fromUtf8(msg::kCancelled));
        observer_.sending(file.name);
        if (auto sent = session_.send(folder + file.name, file.name, replacing,
                                      [this](qint64 sent) {
                                          observer_.progressed(summary_.filesSent,
                                                               summary_.bytesSent + sent);
                                      });
            !sent)
            return sent;
        if (auto recorded = record_.markSent(target_, file); !recorded)
            return recorded;
        ++summary_.filesSent;
        summary_.bytesSent += file.size;
        observer_.progressed(summary_.filesSent, summary_.bytesSent);
        return {};
    }

    Result<void> removeOne(const QString& name)
    {
        if (auto removed = session_.remove(name); !removed)
            return removed;
        if (auto forgotten = record_.forget(target_, name); !forgotten)
            return forgotten;
        ++summary_.filesRemoved;
        return {};
    }

    CurlSession& session_;
    TransferRecord& record_;
    int target_;
    TransferObserver& observer_;
    TransferSummary summary_;
};

} // namespace

Result<TransferSummary> publishSite(const PublishRequest& request, TransferObserver& observer)
{
    Result<RemotePaths> paths = RemotePaths::of(request.target);
    if (!paths)
        return failureOf(paths);
    QStringList skipped;
    Result<std::vector<SiteFile>> files = collectSiteFiles(request.folder, request.pages, &skipped);
    if (!files)
        return failureOf(files);
    TransferRecord record;
    if (auto opened = record.open(request.recordPath); !opened)
        return failureOf(opened);
    Result<int> target = record.targetId(request.target);
    if (!target)
        return failureOf(target);
    Result<QHash<QString, SentFile>> sent = record.sentFiles(target.value());
    if (!sent)
        return failureOf(sent);

    CurlSession session(request.target, paths.value(), request.password, observer);
    auto listings = listFolders(session, files.value());
    if (!listings)
        return failureOf(listings);
    const Plan plan = makePlan(files.value(), sent.value(), listings.value(), skipped);
    Transfer transfer(session, record, target.value(), observer);
    Result<TransferSummary> summary = transfer.run(request.folder, plan);
    if (summary)
        summary.value().skipped = skipped;
    return summary;
}

} // namespace pkp
