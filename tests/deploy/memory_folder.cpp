// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory_folder.h"

#include "deploy_messages.h"

#include <QFile>

namespace pkp::test {

namespace {

// Keeps a server's folder in maps and plays a transfer's remote operations against them. Each
// listing, upload, rename, removal or fetch first passes its step text to fails(), which logs it
// and decides whether this call is the one to fail. Contents and write times sit in separate maps
// under the same names.
QString parentOf(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    return slash < 0 ? QString() : name.left(slash);
}

} // namespace

bool MemoryFolder::fails(const QString& step)
{
    // The hook runs before the step is logged and before the maps are consulted, so a test can
    // change the server's files just ahead of a chosen call.
    if (beforeStep)
        beforeStep(step);
    steps.append(step);
    // The step was just appended, so its index is size() - 1: with failAt 2 the third entry fails,
    // and -1 matches none.
    const bool failing = failAt == steps.size() - 1;
    // Set anew on every call, so a later step that does not fail clears it even without a
    // reconnect.
    lost_ = failing && drops;
    return failing;
}

void MemoryFolder::dropConnection()
{
    // A reconnect takes an index too, which shifts the later calls by one for failAt.
    steps.append(QStringLiteral("reconnect"));
    ++reconnects;
    lost_ = false;
}

Result<RemoteListing> MemoryFolder::list(const QString& folder)
{
    if (fails(QStringLiteral("list ") + folder))
        return failure(failureText);
    RemoteListing listing;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Only direct children are listed: for folder "a", "a/b.gif" gives "b.gif", while
        // "a/c/d.gif" has the parent "a/c" and is skipped.
        if (parentOf(it.key()) != folder)
            continue;
        const QString name = it.key().mid(folder.isEmpty() ? 0 : folder.size() + 1);
        listing.sizes.insert(name, it.value().size());
        listing.times.insert(name, QString::number(written.value(it.key())));
    }
    return listing;
}

Result<void> MemoryFolder::makeFolder(const QString& folder)
{
    if (fails(QStringLiteral("mkdir ") + folder))
        return failure(failureText);
    QString path;
    for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) {
        path += path.isEmpty() ? part : u'/' + part;
        folders.insert(path);
    }
    return {};
}

Result<void> MemoryFolder::send(const QString& localPath, const QString& name, Progress sentSoFar)
{
    QFile file(localPath);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const bool failing = fails(QStringLiteral("send ") + name);
    const QString parent = parentOf(name);
    // A missing folder is reported ahead of an injected failure, and then nothing is stored.
    if (!parent.isEmpty() && !folders.contains(parent))
        return failure(QString::fromUtf8(msg::kPermissionDenied));
    if (failing) {
        // Of 5 bytes, 2 stay under the name, and its write time is left as it was.
        files.insert(name, bytes.left(bytes.size() / 2));
        return failure(failureText);
    }
    if (sentSoFar)
        sentSoFar(bytes.size());
    files.insert(name, bytes);
    written.insert(name, ++clock_);
    return {};
}

void MemoryFolder::overwrite(const QString& name, const QByteArray& bytes)
{
    files.insert(name, bytes);
    written.insert(name, ++clock_);
}

Result<void> MemoryFolder::remove(const QString& name)
{
    if (fails(QStringLiteral("remove ") + name))
        return failure(failureText);
    files.remove(name);
    return {};
}

Result<void> MemoryFolder::rename(const QString& from, const QString& to)
{
    if (fails(QStringLiteral("rename ") + from + QStringLiteral(" ") + to))
        return failure(failureText);
    if (!files.contains(from) || (!replaces && files.contains(to)))
        return failure(QString::fromUtf8(msg::kTransferFailed));
    files.insert(to, files.take(from));
    // The time moves with the file, so a rename does not pass for a new write.
    written.insert(to, written.take(from));
    return {};
}

Result<std::optional<QByteArray>> MemoryFolder::fetch(const QString& name, qint64 limit)
{
    if (fails(QStringLiteral("fetch ") + name))
        return failure(failureText);
    // A missing file is a success holding an empty optional, distinct from a failed fetch.
    if (!files.contains(name))
        return std::optional<QByteArray>();
    return std::optional<QByteArray>(files.value(name).left(limit));
}

} // namespace pkp::test
