// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_import.h"

#include "folder_bounds.h"
#include "site_messages.h"
#include "system_errors.h"
#include "text.h"
#include "text_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace pkp {

namespace {

// Finds or makes a place for a picture in the site folder and works out the name a page refers to
// it by. placePicture lets plannedPictureName turn away what is no picture and settle files
// already inside, then runs the preparer if there is one, and at last writes through copyAsNewFile
// or writeAsNewFile. Both create their target exclusively, so a name taken since the check makes
// the open fail and placePicture choose again. locateTypedPicture only looks and copies nothing.
QString withReason(const char* lead, const QString& reason)
{
    return text(lead) + QStringLiteral(" (") + reason + QLatin1Char(')');
}

bool isWebSafeName(const QString& name)
{
    // The first character may not be a dot, which turns away hidden names such as ".a.png".
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    return safe.match(name).hasMatch();
}

bool nameTaken(const QDir& folder, const QString& name)
{
    const QFileInfo info(folder.filePath(name));
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to count
    // that name as taken.
    return info.exists() || info.isSymLink();
}

// Copies into a file made new for it (O_EXCL), so that whatever appeared there meanwhile
// is never written over; a copy cut short is removed.
Result<void> copyAsNewFile(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return failure(
            withReason(msg::kPictureNotCopied, japaneseSystemError(source.errorString())));
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failure(
            withReason(msg::kPictureNotCopied, japaneseSystemError(target.errorString())));
    QByteArray chunk;
    // An empty chunk means either the end of the file or a read error; source.error() tells them
    // apart below.
    while (!(chunk = source.read(1 << 16)).isEmpty()) {
        if (target.write(chunk) != chunk.size())
            break;
    }
    // flush() pushes out what QFile still buffers, so a full disk shows here and not after success
    // was reported.
    const bool whole = source.error() == QFileDevice::NoError &&
                       target.error() == QFileDevice::NoError && target.flush();
    // Taken before close(), which clears the error string.
    const QString reason = japaneseSystemError(
        source.error() != QFileDevice::NoError ? source.errorString() : target.errorString());
    target.close();
    if (!whole || target.error() != QFileDevice::NoError) {
        // The exclusive open succeeded, so this file was created here and removing it loses
        // nothing older.
        QFile::remove(to);
        return failure(withReason(msg::kPictureNotCopied, reason));
    }
    return {};
}

// Writes the prepared bytes into a file made new for them, under the same rules as a copy.
Result<void> writeAsNewFile(const QByteArray& bytes, const QString& to)
{
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failure(
            withReason(msg::kPictureNotCopied, japaneseSystemError(target.errorString())));
    // A short write and the -1 of a failed one both differ from the size.
    const bool whole = target.write(bytes) == bytes.size() && target.flush();
    const QString reason = japaneseSystemError(target.errorString());
    target.close();
    if (!whole || target.error() != QFileDevice::NoError) {
        QFile::remove(to);
        return failure(withReason(msg::kPictureNotCopied, reason));
    }
    return {};
}

} // namespace

bool isPictureFileName(const QString& name)
{
    static const QStringList kSuffixes = {QStringLiteral("png"),  QStringLiteral("jpg"),
                                          QStringLiteral("jpeg"), QStringLiteral("gif"),
                                          QStringLiteral("webp"), QStringLiteral("svg")};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last suffix counts: "a.tar.PNG" passes, while "a.png.txt" and a name with no dot do
    // not.
    return dot >= 0 && kSuffixes.contains(name.mid(dot + 1).toLower());
}

QString freePictureName(const QString& folder, const QString& ownName)
{
    const QDir dir(folder);
    if (isWebSafeName(ownName) && !nameTaken(dir, ownName))
        return ownName;
    // Relies on ownName having a dot, which plannedPictureName has checked for placePicture. "My
    // Photo.JPG" is unsafe for its space, gives ".jpg" here and becomes "img0001.jpg" if that is
    // free.
    const QString suffix = ownName.mid(ownName.lastIndexOf(QLatin1Char('.'))).toLower();
    for (int n = 1;; ++n) {
        // Four digits are a minimum, so img9999 is followed by img10000. The suffix is part of the
        // name looked up: img0001.jpg does not block img0001.png.
        const QString name = QStringLiteral("img%1").arg(n, 4, 10, QLatin1Char('0')) + suffix;
        if (!nameTaken(dir, name))
            return name;
    }
}

Result<QString> plannedPictureName(const QString& folder, const QString& picked)
{
    const QFileInfo source(picked);
    if (!isPictureFileName(source.fileName()))
        return failure(text(msg::kNotAPicture));
    if (!source.isFile())
        return failure(withReason(msg::kPictureNotCopied, systemErrorText(ENOENT)));
    if (isInsideFolder(picked, folder)) {
        // Both sides are made canonical, since a symbolic link in either path would otherwise give
        // a relative name that climbs out with "..".
        const QDir root(QFileInfo(folder).canonicalFilePath());
        return root.relativeFilePath(source.canonicalFilePath());
    }
    return freePictureName(folder, source.fileName());
}

Result<QString> placePicture(const QString& folder, const QString& picked)
{
    return placePicture(folder, picked, {});
}

Result<QString> placePicture(const QString& folder, const QString& picked,
                             const PicturePreparer& prepare)
{
    const Result<QString> planned = plannedPictureName(folder, picked);
    // For a picture inside the folder the planned name is the answer. For one outside it is
    // dropped and chosen afresh below, as preparing may take a while.
    if (!planned || isInsideFolder(picked, folder))
        return planned;
    std::optional<QByteArray> prepared;
    if (prepare) {
        Result<std::optional<QByteArray>> made = prepare(picked);
        if (!made)
            return failure(made.error());
        prepared = std::move(*made);
    }
    // Another file may take the chosen name between the look and the copy: then the next.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString name = freePictureName(folder, QFileInfo(picked).fileName());
        const QString target = QDir(folder).filePath(name);
        // With no preparer, or one that returned no bytes, the picked file is copied as it is.
        const Result<void> copied =
            prepared ? writeAsNewFile(*prepared, target) : copyAsNewFile(picked, target);
        if (copied)
            return name;
        // Another try makes sense only if the name is now taken. A copy that failed for lack of
        // space has removed its target, so the name is free and the error is returned at once.
        if (attempt == 2 || !nameTaken(QDir(folder), name))
            return failure(copied.error());
    }
    return failure(text(msg::kPictureNotCopied));
}

bool isComputerPath(const QString& name)
{
    // The slash after the colon is required: "C:\pics" and "c:/pics" match, "a:b.png" stays a site
    // name.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return name.startsWith(u'~') || name.startsWith(u'/') ||
           name.startsWith(QLatin1String("\\\\")) ||
           name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ||
           drive.match(name).hasMatch();
}

namespace {

// The file a computer path names here; empty for one of another system.
QString localFileOf(const QString& name)
{
    // "~/a.png" keeps its slash through mid(1). "~user/a.png" fits no branch here, so it comes
    // back empty and is reported as Missing.
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
        return QDir::homePath() + name.mid(1);
    if (name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(name).toLocalFile();
    // "//server/a.png" is left out, as are drive letters and backslash paths, which fall through
    // to the empty result.
    if (name.startsWith(u'/') && !name.startsWith(QLatin1String("//")))
        return name;
    return {};
}

// Any existing file passes, whatever its suffix; for one to be copied in, placePicture makes that
// check.
TypedPicture atFile(const QString& folder, const QString& file)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile())
        return {};
    if (isInsideFolder(file, folder)) {
        const QDir root(QFileInfo(folder).canonicalFilePath());
        return {TypedPicture::InSite, root.relativeFilePath(info.canonicalFilePath()), {}};
    }
    return {TypedPicture::Outside, {}, info.absoluteFilePath()};
}

} // namespace

TypedPicture locateTypedPicture(const QString& folder, const QString& typed)
{
    const QString name = trimSpaces(typed);
    if (isComputerPath(name))
        return atFile(folder, localFileOf(name));
    // A name within the site keeps its spelling; only where it leads is looked at.
    for (const QString& spelling : {name, QUrl::fromPercentEncoding(name.toUtf8())}) {
        // The spelling as typed goes first, so a file really called "a%20b.png" wins over "a
        // b.png".
        TypedPicture found = atFile(folder, QDir(folder).filePath(spelling));
        // Replaces the canonical relative name from atFile, so "a%20b.png" stays as typed even
        // when it was found as "a b.png".
        if (found.where == TypedPicture::InSite)
            found.name = name;
        // A name such as "../x.png" may lead to a file outside, which also ends the search.
        if (found.where != TypedPicture::Missing)
            return found;
    }
    return {};
}

} // namespace pkp
