// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_transfer.h"

#include "charset_messages.h"
#include "charset_notice.h"
#include "robots_notice.h"
#include "site_files.h"
#include "transfer_loop.h"
#include "transfer_plan.h"
#include "transfer_record.h"

#include <algorithm>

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

// A server that does not say it takes UTF-8 names gets only plain ones; the rest are named.
void leaveOutUtf8Names(std::vector<SiteFile>& files, QStringList& unsendable)
{
    const auto plain = std::stable_partition(
        files.begin(), files.end(), [](const SiteFile& f) { return isPlainAsciiName(f.name); });
    for (auto it = plain; it != files.end(); ++it)
        unsendable.append(it->name);
    files.erase(plain, files.end());
}

void addLine(QString& text, const QString& line)
{
    if (!line.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + line;
}

// What to do about pages that came with the wrong character set, by its cause.
QString charsetAdvice(const SiteCheckReport& seen, const NoticeOutcome& notice, bool told)
{
    if (!seen.charsetFault || notice.theirsKept)
        return {};
    const QString fix =
        QString::fromUtf8(seen.noCharset ? msg::kWriteCharsetInPages : msg::kAskHostForShiftJis);
    if (told && notice.oursThere)
        return QString::fromUtf8(msg::kNoticeIgnored) + QStringLiteral("。") + fix;
    if (!told)
        return QString::fromUtf8(msg::kCharsetAdvice);
    return fix;
}

// The pages answered HTTP 500 once the program's .htaccess went up, as on hosts that allow
// .htaccess but not its AddType: it comes off again, and a second look tells whether it was
// the cause. If not, it goes back up.
QString afterServerErrors(RemoteFolder& remote, TransferRecord& record, int target,
                          const QHash<QString, SentFile>& sent, const SiteChecker& check,
                          const SiteCheck& what, TransferObserver& observer, NoticeOutcome& notice,
                          SiteCheckReport& seen)
{
    if (auto withdrawn = withdrawCharsetNotice(remote, record, target); !withdrawn)
        return seen.text + u'\n' + QString::fromUtf8(msg::kNoticeNotRemoved).arg(withdrawn.error());
    const SiteCheckReport again = check(what, observer);
    if (again.serverErrors == 0) {
        notice = {};
        seen = again;
        QString text = QString::fromUtf8(msg::kNoticeBrokeSite);
        // Sent again, it would take the site down at every transfer until the host allows it.
        if (record.stopTellingCharset(target))
            addLine(text, QString::fromUtf8(msg::kNoticeOptionCleared));
        addLine(text, again.text);
        if (again.charsetFault)
            addLine(text, QString::fromUtf8(again.noCharset ? msg::kWriteCharsetInPages
                                                            : msg::kAskHostForShiftJis));
        return text;
    }
    QHash<QString, SentFile> withoutOurs = sent;
    withoutOurs.remove(QString::fromLatin1(kCharsetNoticeName));
    QString text = seen.text;
    addLine(text, updateCharsetNotice(remote, record, target, true, withoutOurs, &notice));
    addLine(text, QString::fromUtf8(msg::kServerErrorsRemain));
    return text;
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
    Result<FolderListings> listings = listFolders(remote, files.value(), request.limits, observer);
    if (!listings)
        return failureOf(listings);
    if (!remote.takesUtf8Names())
        leaveOutUtf8Names(files.value(), unsendable);
    const TransferPlan plan = makePlan(files.value(), sent.value(), listings.value(), skipped);
    Result<TransferSummary> summary =
        runTransfer(remote, record, target.value(), request.folder, plan, observer, request.limits);
    if (!summary)
        return summary;
    summary->skipped = skipped;
    summary->unsendable = unsendable;
    // After the site, so its folder is there on a first transfer.
    NoticeOutcome notice;
    const QString noticeNote = updateCharsetNotice(remote, record, target.value(),
                                                   request.tellCharset, sent.value(), &notice);
    addLine(summary->warning, updateRobotsNotice(remote, record, target.value(),
                                                 request.keepOutRobots, sent.value()));
    // The record is complete by now: whatever the check finds, nothing is marked unsent.
    if (request.publicUrl.isEmpty() || !check) {
        addLine(summary->warning, noticeNote);
        if (notice.sent && notice.firstTime)
            addLine(summary->warning, QString::fromUtf8(msg::kNoticeAskForUrl));
        return summary;
    }
    const SiteCheck what{request.publicUrl, request.folder, pagesToCheck(plan),
                         request.keepOutRobots};
    SiteCheckReport seen = check(what, observer);
    QString told;
    if (notice.sent && seen.serverErrors > 0 && !observer.cancelled()) {
        told = afterServerErrors(remote, record, target.value(), sent.value(), check, what,
                                 observer, notice, seen);
    } else {
        told = seen.text;
        addLine(told, charsetAdvice(seen, notice, request.tellCharset));
    }
    // The user's own .htaccess needs its line only while the pages still come wrong.
    if (!(notice.theirsKept && seen.allRight))
        addLine(summary->warning, noticeNote);
    summary->siteCheck = told;
    return summary;
}

} // namespace pkp
