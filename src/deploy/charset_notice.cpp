// SPDX-License-Identifier: GPL-3.0-or-later
#include "charset_notice.h"

#include "charset_messages.h"
#include "notice_file.h"
#include "transfer_loop.h"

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

namespace {

QByteArray contentHash()
{
    return noticeHash(charsetNoticeContent());
}

bool isOurs(std::optional<qint64> onServer, const SentFile* recorded)
{
    return onServer && recorded && recorded->kind == SiteFile::Kind::Notice &&
           recorded->size == *onServer;
}

} // namespace

NoticeStep decideCharsetNotice(bool wanted, std::optional<qint64> onServer,
                               const SentFile* recorded)
{
    if (!onServer)
        return wanted ? NoticeStep::Send : NoticeStep::Nothing;
    if (!isOurs(onServer, recorded))
        return NoticeStep::LeaveTheirs;
    if (!wanted)
        return NoticeStep::Remove;
    return recorded->hash == contentHash() ? NoticeStep::Nothing : NoticeStep::Send;
}

namespace {

QString noteOf(const char* text, const QString& detail)
{
    return QString::fromUtf8(text).arg(detail);
}

Result<void> sendNotice(RemoteFolder& remote, TransferRecord& record, int target, bool replacing)
{
    return sendNoticeFile(remote, record, target, QString::fromLatin1(kCharsetNoticeName),
                          charsetNoticeContent(), replacing);
}

Result<void> removeNotice(RemoteFolder& remote, TransferRecord& record, int target)
{
    const QString name = QString::fromLatin1(kCharsetNoticeName);
    if (auto removed = remote.remove(name); !removed)
        return removed;
    return record.forget(target, name);
}

} // namespace

Result<void> withdrawCharsetNotice(RemoteFolder& remote, TransferRecord& record, int target)
{
    return removeNotice(remote, record, target);
}

QString updateCharsetNotice(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                            const QHash<QString, SentFile>& sent, NoticeOutcome* outcome)
{
    NoticeOutcome ignored;
    NoticeOutcome& told = outcome ? *outcome : ignored;
    told = {};
    const QString name = QString::fromLatin1(kCharsetNoticeName);
    const auto recorded = sent.constFind(name);
    const SentFile* ours = recorded == sent.constEnd() ? nullptr : &*recorded;
    // Unticked and never sent: the server's .htaccess is none of the program's business.
    if (!wanted && !ours)
        return {};
    const Result<std::optional<qint64>> onServer = remote.fileSize(name);
    // Not knowing what is there, nothing is written over it.
    if (!onServer)
        return wanted ? noteOf(msg::kNoticeNotSent, onServer.error()) : QString();
    if (isOurs(onServer.value(), ours)) {
        const Result<bool> same = noticeBytesMatch(remote, name, *ours);
        if (!same)
            return wanted ? noteOf(msg::kNoticeNotSent, same.error()) : QString();
        // Edited or replaced on the server: the user's file from now on.
        if (!same.value())
            ours = nullptr;
    }
    switch (decideCharsetNotice(wanted, onServer.value(), ours)) {
    case NoticeStep::Send:
        if (auto done = sendNotice(remote, record, target, onServer->has_value()); !done)
            return noteOf(msg::kNoticeNotSent, done.error());
        told.sent = told.oursThere = true;
        told.firstTime = !ours;
        return {};
    case NoticeStep::Remove:
        if (auto done = removeNotice(remote, record, target); !done)
            return noteOf(msg::kNoticeNotRemoved, done.error());
        return {};
    case NoticeStep::LeaveTheirs:
        // A file of the user's now: the program never touches it again.
        if (recorded != sent.constEnd())
            (void)record.forget(target, name);
        told.theirsKept = wanted;
        return wanted ? noteOf(msg::kTheirNotice, QString::fromLatin1(msg::kCharsetLine))
                      : QString();
    case NoticeStep::Nothing:
        if (ours && !onServer->has_value())
            (void)record.forget(target, name);
        told.oursThere = ours && onServer->has_value();
        return {};
    }
    return {};
}

} // namespace pkp
