// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_transfer.h"

#include "charset_notice.h"
#include "site_files.h"
#include "transfer_loop.h"
#include "transfer_plan.h"
#include "transfer_record.h"

namespace pkp {

namespace {

// index.htm and every page this transfer sent: what a visitor would open first.
QStringList pagesToCheck(const TransferPlan& plan)
{
    QStringList names{QStringLiteral("index.htm")};
    for (const SiteFile& file : plan.toSend) {
        if (file.kind == SiteFile::Kind::Page)
            names.append(file.name);
    }
    return names;
}

void addLine(QString& text, const QString& line)
{
    if (!line.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + line;
}

} // namespace

Result<TransferSummary> publishSiteTo(const PublishRequest& request, RemoteFolder& remote,
                                      TransferObserver& observer, const SiteChecker& check)
{
    QStringList skipped;
    QStringList unsendable;
    Result<std::vector<SiteFile>> files =
        collectSiteFiles(request.folder, request.pages, &skipped, &unsendable);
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
    Result<FolderListings> listings = listFolders(remote, files.value());
    if (!listings)
        return failureOf(listings);
    const TransferPlan plan = makePlan(files.value(), sent.value(), listings.value(), skipped);
    Result<TransferSummary> summary =
        runTransfer(remote, record, target.value(), request.folder, plan, observer);
    if (!summary)
        return summary;
    summary->skipped = skipped;
    summary->unsendable = unsendable;
    // After the site, so its folder is there on a first transfer.
    addLine(summary->warning,
            updateCharsetNotice(remote, record, target.value(), request.tellCharset, sent.value()));
    addLine(summary->warning,
            updateNoticeFile(remote, record, target.value(), request.keepOutRobots, sent.value(),
                             robotsNotice()));
    // The record is complete by now: whatever the check finds, nothing is marked unsent.
    if (!request.publicUrl.isEmpty() && check)
        summary->siteCheck = check(
            SiteCheck{request.publicUrl, request.folder, pagesToCheck(plan), request.keepOutRobots},
            observer);
    return summary;
}

} // namespace pkp
