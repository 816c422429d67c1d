// SPDX-License-Identifier: GPL-3.0-or-later
#include "charset_notice.h"

#include "charset_messages.h"
#include "page_head.h"
#include "transfer_loop.h"

#include <QCryptographicHash>
#include <QTemporaryFile>

namespace pkp {

QByteArray charsetNoticeContent()
{
    // AddCharset wins over a host's own AddCharset or AddType for .htm; AddType alone serves
    // servers that know no AddCharset. Both outrank a global AddDefaultCharset, which only
    // fills in a type that names no character set.
    return "# The pages of this folder are Shift_JIS. Kept up to date by the program that sends "
           "them.\n"
           "<IfModule mod_mime.c>\n"
           "AddType \"text/html; charset=Shift_JIS\" .htm\n"
           "AddCharset Shift_JIS .htm\n"
           "</IfModule>\n";
}

NoticeFile charsetNotice()
{
    return {QString::fromLatin1(kCharsetNoticeName),
            charsetNoticeContent(),
            msg::kTheirNotice,
            msg::kCharsetLine,
            msg::kNoticeNotSent,
            msg::kNoticeNotRemoved};
}

NoticeFile robotsNotice()
{
    return {QString::fromLatin1(kRobotsFileName),
            robotsFileContent(),
            msg::kTheirRobots,
            kRobotsLine,
            msg::kRobotsNotSent,
            msg::kRobotsNotRemoved};
}

namespace {

QByteArray contentHash(const NoticeFile& notice)
{
    return QCryptographicHash::hash(notice.content, QCryptographicHash::Sha256).toHex();
}

bool isOurs(std::optional<qint64> onServer, const SentFile* recorded)
{
    return onServer && recorded && recorded->kind == SiteFile::Kind::Notice &&
           recorded->size == *onServer;
}

} // namespace

NoticeStep decideNotice(const NoticeFile& notice, bool wanted, std::optional<qint64> onServer,
                        const SentFile* recorded)
{
    if (!onServer)
        return wanted ? NoticeStep::Send : NoticeStep::Nothing;
    if (!isOurs(onServer, recorded))
        return NoticeStep::LeaveTheirs;
    if (!wanted)
        return NoticeStep::Remove;
    return recorded->hash == contentHash(notice) ? NoticeStep::Nothing : NoticeStep::Send;
}

NoticeStep decideCharsetNotice(bool wanted, std::optional<qint64> onServer,
                               const SentFile* recorded)
{
    return decideNotice(charsetNotice(), wanted, onServer, recorded);
}

namespace {

QString noteOf(const char* text, const QString& detail)
{
    return QString::fromUtf8(text).arg(detail);
}

// Sent under a temporary name and renamed, like every file of the site.
Result<void> sendNotice(RemoteFolder& remote, TransferRecord& record, int target, bool replacing,
                        const NoticeFile& notice)
{
    const QString& name = notice.name;
    QTemporaryFile local;
    if (!local.open() || local.write(notice.content) != notice.content.size() || !local.flush())
        return failure(local.errorString());
    const QString temp = temporaryName(name);
    if (auto sent = remote.send(local.fileName(), temp, {}); !sent)
        return sent;
    if (replacing && !remote.renameReplaces()) {
        if (auto removed = remote.remove(name); !removed)
            return removed;
    }
    if (auto renamed = remote.rename(temp, name); !renamed)
        return renamed;
    return record.markSent(
        target, SiteFile{name, SiteFile::Kind::Notice, notice.content.size(), contentHash(notice)});
}

Result<void> removeNotice(RemoteFolder& remote, TransferRecord& record, int target,
                          const QString& name)
{
    if (auto removed = remote.remove(name); !removed)
        return removed;
    return record.forget(target, name);
}

} // namespace

QString updateCharsetNotice(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                            const QHash<QString, SentFile>& sent)
{
    return updateNoticeFile(remote, record, target, wanted, sent, charsetNotice());
}

QString updateNoticeFile(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                         const QHash<QString, SentFile>& sent, const NoticeFile& notice)
{
    const QString& name = notice.name;
    const auto recorded = sent.constFind(name);
    const SentFile* ours = recorded == sent.constEnd() ? nullptr : &*recorded;
    // Unticked and never sent: the server's file is none of the program's business.
    if (!wanted && !ours)
        return {};
    const Result<std::optional<qint64>> onServer = remote.fileSize(name);
    // Not knowing what is there, nothing is written over it.
    if (!onServer)
        return wanted ? noteOf(notice.notSent, onServer.error()) : QString();
    switch (decideNotice(notice, wanted, onServer.value(), ours)) {
    case NoticeStep::Send:
        if (auto done = sendNotice(remote, record, target, onServer->has_value(), notice); !done)
            return noteOf(notice.notSent, done.error());
        return {};
    case NoticeStep::Remove:
        if (auto done = removeNotice(remote, record, target, name); !done)
            return noteOf(notice.notRemoved, done.error());
        return {};
    case NoticeStep::LeaveTheirs:
        // A file of the user's now: the program never touches it again.
        if (ours)
            (void)record.forget(target, name);
        return wanted ? noteOf(notice.theirs, QString::fromLatin1(notice.line)) : QString();
    case NoticeStep::Nothing:
        if (ours && !onServer->has_value())
            (void)record.forget(target, name);
        return {};
    }
    return {};
}

} // namespace pkp
