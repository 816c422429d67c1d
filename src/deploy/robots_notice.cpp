// SPDX-License-Identifier: GPL-3.0-or-later
#include "robots_notice.h"

#include "charset_messages.h"
#include "notice_file.h"
#include "page_head.h"

namespace pkp {

namespace {

QByteArray contentHash()
{
    return noticeHash(robotsFileContent());
}

QString noteOf(const char* text, const QString& detail)
{
    return QString::fromUtf8(text).arg(detail);
}

// The server's file is the program's only while its bytes are the ones the record names.
Result<bool> isOurs(RemoteFolder& remote, const QString& name, std::optional<qint64> onServer,
                    const SentFile* recorded)
{
    if (!onServer || !recorded || recorded->kind != SiteFile::Kind::Notice ||
        recorded->size != *onServer)
        return false;
    return noticeBytesMatch(remote, name, *recorded);
}

Result<void> sendRobots(RemoteFolder& remote, TransferRecord& record, int target, bool replacing)
{
    return sendNoticeFile(remote, record, target, QString::fromLatin1(kRobotsFileName),
                          robotsFileContent(), replacing);
}

} // namespace

QString updateRobotsNotice(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                           const QHash<QString, SentFile>& sent)
{
    const QString name = QString::fromLatin1(kRobotsFileName);
    const auto recorded = sent.constFind(name);
    const SentFile* ours = recorded == sent.constEnd() ? nullptr : &*recorded;
    // Not wanted and never sent: the server's robots.txt is none of the program's business.
    if (!wanted && !ours)
        return {};
    const Result<std::optional<qint64>> onServer = remote.fileSize(name);
    // Not knowing what is there, nothing is written over it.
    if (!onServer)
        return wanted ? noteOf(msg::kRobotsNotSent, onServer.error()) : QString();
    if (!onServer->has_value()) {
        if (ours)
            (void)record.forget(target, name);
        if (!wanted)
            return {};
        if (auto done = sendRobots(remote, record, target, false); !done)
            return noteOf(msg::kRobotsNotSent, done.error());
        return {};
    }
    const Result<bool> mine = isOurs(remote, name, onServer.value(), ours);
    if (!mine)
        return wanted ? noteOf(msg::kRobotsNotSent, mine.error()) : QString();
    if (!mine.value()) {
        // A file of the user's now: the program never touches it again.
        if (ours)
            (void)record.forget(target, name);
        return wanted ? noteOf(msg::kTheirRobots, QString::fromLatin1(kRobotsLine)) : QString();
    }
    if (!wanted) {
        if (auto removed = remote.remove(name); !removed)
            return noteOf(msg::kRobotsNotRemoved, removed.error());
        (void)record.forget(target, name);
        return {};
    }
    if (ours->hash == contentHash())
        return {};
    if (auto done = sendRobots(remote, record, target, true); !done)
        return noteOf(msg::kRobotsNotSent, done.error());
    return {};
}

} // namespace pkp
