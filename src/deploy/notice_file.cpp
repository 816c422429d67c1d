// SPDX-License-Identifier: GPL-3.0-or-later
#include "notice_file.h"

#include "transfer_plan.h"

#include <QCryptographicHash>
#include <QTemporaryFile>

#include <optional>

namespace pkp {

namespace {

enum class NoticeStep { Nothing, Send, Remove, LeaveTheirs };

// How the record names a notice's bytes.
QByteArray noticeHash(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

bool recordedSize(std::optional<qint64> onServer, const SentFile* recorded)
{
    return onServer && recorded && recorded->kind == SiteFile::Kind::Notice &&
           recorded->size == *onServer;
}

// A file of the recorded size is the program's only if its bytes are the ones it sent: a
// user's own file may happen to have that size.
Result<bool> noticeBytesMatch(RemoteFolder& remote, const QString& name, const SentFile& recorded)
{
    Result<std::optional<QByteArray>> bytes = remote.fetch(name, recorded.size + 1);
    if (!bytes)
        return failureOf(bytes);
    return bytes->has_value() && noticeHash(**bytes) == recorded.hash;
}

// What the record says was sent, while the server's file is still that: null once it was
// edited or replaced on the server, the user's file from then on.
Result<const SentFile*> stillOurs(RemoteFolder& remote, const QString& name,
                                  std::optional<qint64> onServer, const SentFile* recorded)
{
    if (!recordedSize(onServer, recorded))
        return recorded;
    const Result<bool> same = noticeBytesMatch(remote, name, *recorded);
    if (!same)
        return failureOf(same);
    return same.value() ? recorded : nullptr;
}

// `onServer`: the server's file's size, nothing when there is none; `ours`: what the record
// says this program sent there, null when nothing or when the server's bytes are no longer
// the ones sent.
NoticeStep decideNotice(bool wanted, std::optional<qint64> onServer, const SentFile* ours,
                        const QByteArray& content)
{
    if (!onServer)
        return wanted ? NoticeStep::Send : NoticeStep::Nothing;
    if (!recordedSize(onServer, ours))
        return NoticeStep::LeaveTheirs;
    if (!wanted)
        return NoticeStep::Remove;
    return ours->hash == noticeHash(content) ? NoticeStep::Nothing : NoticeStep::Send;
}

// Sends `content` as `name` under a temporary name and renames it, like every file of the site,
// then records it; `replacing` says a file of that name is on the server already.
Result<void> sendNoticeFile(RemoteFolder& remote, TransferRecord& record, int target,
                            const QString& name, const QByteArray& content, bool replacing)
{
    QTemporaryFile local;
    if (!local.open() || local.write(content) != content.size() || !local.flush())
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
        target, SiteFile{name, SiteFile::Kind::Notice, content.size(), noticeHash(content)});
}

QString noteOf(const char* text, const QString& detail)
{
    return QString::fromUtf8(text).arg(detail);
}

} // namespace

Result<void> removeNotice(RemoteFolder& remote, TransferRecord& record, int target,
                          const QString& name)
{
    if (auto removed = remote.remove(name); !removed)
        return removed;
    return record.forget(target, name);
}

QString updateNotice(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                     const QHash<QString, SentFile>& sent, const Notice& notice,
                     NoticeOutcome* outcome)
{
    NoticeOutcome ignored;
    NoticeOutcome& told = outcome ? *outcome : ignored;
    told = {};
    const auto recorded = sent.constFind(notice.name);
    const SentFile* ours = recorded == sent.constEnd() ? nullptr : &*recorded;
    // Unwanted and never sent: the server's file is none of the program's business.
    if (!wanted && !ours)
        return {};
    const Result<std::optional<qint64>> onServer = remote.fileSize(notice.name);
    // Not knowing what is there, nothing is written over it.
    if (!onServer)
        return wanted ? noteOf(notice.notSent, onServer.error()) : QString();
    const Result<const SentFile*> still = stillOurs(remote, notice.name, onServer.value(), ours);
    if (!still)
        return wanted ? noteOf(notice.notSent, still.error()) : QString();
    ours = still.value();
    // Gone from the server: the record no longer holds it there.
    if (ours && !onServer->has_value())
        (void)record.forget(target, notice.name);
    switch (decideNotice(wanted, onServer.value(), ours, notice.content)) {
    case NoticeStep::Send:
        if (auto done = sendNoticeFile(remote, record, target, notice.name, notice.content,
                                       onServer->has_value());
            !done)
            return noteOf(notice.notSent, done.error());
        told.sent = told.oursThere = true;
        told.firstTime = !ours;
        return {};
    case NoticeStep::Remove:
        if (auto done = removeNotice(remote, record, target, notice.name); !done)
            return noteOf(notice.notRemoved, done.error());
        return {};
    case NoticeStep::LeaveTheirs:
        // A file of the user's now: the program never touches it again.
        if (recorded != sent.constEnd())
            (void)record.forget(target, notice.name);
        told.theirsKept = wanted;
        return wanted ? noteOf(notice.theirs, QString::fromLatin1(notice.line)) : QString();
    case NoticeStep::Nothing:
        told.oursThere = ours && onServer->has_value();
        return {};
    }
    return {};
}

} // namespace pkp
