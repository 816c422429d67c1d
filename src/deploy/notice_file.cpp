// SPDX-License-Identifier: GPL-3.0-or-later
#include "notice_file.h"

#include "transfer_plan.h"

#include <QCryptographicHash>
#include <QTemporaryFile>

namespace pkp {

QByteArray noticeHash(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

Result<bool> noticeBytesMatch(RemoteFolder& remote, const QString& name, const SentFile& recorded)
{
    Result<std::optional<QByteArray>> bytes = remote.fetch(name, recorded.size + 1);
    if (!bytes)
        return failureOf(bytes);
    return bytes->has_value() && noticeHash(**bytes) == recorded.hash;
}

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

} // namespace pkp
