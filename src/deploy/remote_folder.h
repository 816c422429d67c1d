// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace pkp {

// A folder's files on the server, by name; a folder not there yet has none.
struct RemoteListing {
    QHash<QString, qint64> sizes;
    // The time each file was last written, as the listing gives it; absent when it gives none.
    QHash<QString, QString> times;
};

// The site's folder on the server, as the transfer uses it. Names are relative to that folder,
// "/" between folders. Every call reports the server's refusal as the user's message.
class RemoteFolder {
public:
    using Progress = std::function<void(qint64 bytesOfThisFile)>;

    virtual ~RemoteFolder() = default;
    // `folder` is "" for the site's folder or a folder below it.
    virtual Result<RemoteListing> list(const QString& folder) = 0;
    // Creates the folder and those above it that are missing; one already there is no error.
    virtual Result<void> makeFolder(const QString& folder) = 0;
    // Writes a local file to `name`, replacing what is there.
    virtual Result<void> send(const QString& localPath, const QString& name,
                              Progress sentSoFar) = 0;
    // Writes a local file to `temp` and, once it is all there, renames it to `name`, replacing
    // what is there; only called where rename() replaces. A server that can do both in one
    // request does.
    virtual Result<void> sendAndRename(const QString& localPath, const QString& temp,
                                       const QString& name, Progress sentSoFar)
    {
        if (auto sent = send(localPath, temp, std::move(sentSoFar)); !sent)
            return sent;
        return rename(temp, name);
    }
    virtual Result<void> remove(const QString& name) = 0;
    virtual Result<void> rename(const QString& from, const QString& to) = 0;
    // Whether rename() replaces a file already at its target in one step.
    virtual bool renameReplaces() const = 0;
    // The size of one file, nothing when it is not there. Servers that leave hidden names out
    // of their listings answer this about them all the same.
    virtual Result<std::optional<qint64>> fileSize(const QString& name)
    {
        const qsizetype slash = name.lastIndexOf(u'/');
        Result<RemoteListing> listing = list(slash < 0 ? QString() : name.left(slash));
        if (!listing)
            return failureOf(listing);
        const auto found = listing->sizes.constFind(name.mid(slash + 1));
        if (found == listing->sizes.constEnd())
            return std::optional<qint64>();
        return std::optional<qint64>(*found);
    }
    // The bytes of a small file, at most `limit` of them; nothing when it is not there. One
    // that cannot read files back answers a failure, and the file is then left alone.
    virtual Result<std::optional<QByteArray>> fetch(const QString& name, qint64 limit)
    {
        Q_UNUSED(name)
        Q_UNUSED(limit)
        return failure(QStringLiteral("fetch"));
    }
    // Whether the server holds names beyond plain ASCII as their UTF-8 bytes; known once a
    // first request has been answered.
    virtual bool takesUtf8Names() const { return true; }
    // What went wrong without stopping the transfer, for the final message.
    virtual QString warning() const { return {}; }
    // Whether the last failure was the connection dropping, or no byte moving for the stall
    // limit, rather than a refusal.
    virtual bool connectionLost() const { return false; }
    // Drops the session at once; the next request opens a new one. The transfer has waited
    // before it as the limits say.
    virtual void dropConnection() {}
};

} // namespace pkp
