// SPDX-License-Identifier: GPL-3.0-or-later
#include "robots_notice.h"

#include "charset_messages.h"
#include "page_head.h"
#include "transfer_plan.h"

#include <QCryptographicHash>
#include <QTemporaryFile>

namespace pkp {

namespace {

QByteArray contentHash()
{
    return QCryptographicHash::hash(robotsFileContent(), QCryptographicHash::Sha256).toHex();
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
    Result<std::optional<QByteArray>> bytes = remote.fetch(name, recorded->size + 1);
    if (!bytes)
        return failureOf(bytes);
    return bytes->has_value() &&
           QCryptographicHash::hash(**bytes, QCryptographicHash::Sha256).toHex() == recorded->hash;
}

// Sent under a temporary name and renamed, like every file of the site.
Result<void> sendRobots(RemoteFolder& remote, TransferRecord& record, int target, bool replacing)
{
    const QString name = QString::fromLatin1(kRobotsFileName);
    QTemporaryFile local;
    if (!local.open() || local.write(robotsFileContent()) != robotsFileContent().size() ||
        !local.flush())
        return failure(local.errorString());
    const QString temp = temporaryName(name);
    if (auto sent = remote.send(local.fileName(), temp, {}); !sent) {
        QString text = sent.error();
        return failure(text.replace(temp, name));
    }
    if (replacing && !remote.renameReplaces()) {
        if (auto removed = remote.remove(name); !removed)
            return removed;
    }
    if (auto renamed = remote.rename(temp, name); !renamed)
        return renamed;
    return record.markSent(
        target, SiteFile{name, SiteFile::Kind::Notice, robotsFileContent().size(), contentHash()});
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
