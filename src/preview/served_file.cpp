// SPDX-License-Identifier: GPL-3.0-or-later
#include "served_file.h"

#include "folder_bounds.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>
#include <QUrl>

namespace pkp {

namespace {

// Path segments as the file system names them; empty when one could step aside.
QStringList decodedSegments(const QByteArray& encodedPath)
{
    if (!encodedPath.startsWith('/'))
        return {};
    QStringList segments;
    // Splitting comes before decoding, so "a%2Fb" stays one segment and is refused for its slash
    // instead of turning into two.
    for (const QByteArray& raw : encodedPath.mid(1).split('/')) {
        const QString segment = QUrl::fromPercentEncoding(raw);
        // Empty segments come from a doubled or a trailing slash; one bad segment rejects the
        // whole path.
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..") ||
            segment.contains(u'/') || segment.contains(QChar(0)))
            return {};
        segments.append(segment);
    }
    return segments;
}

} // namespace

std::optional<QString> servedFile(const QString& root, const QString& token,
                                  const QByteArray& encodedPath)
{
    // With an empty root, the path built below would start at the top of the file system.
    if (root.isEmpty() || token.isEmpty())
        return std::nullopt;
    QStringList segments = decodedSegments(encodedPath);
    // takeFirst() also drops the token, leaving the path below the root: with token T,
    // "/T/img/a.gif" leaves "img/a.gif". The size test runs first, so the list is never empty
    // there.
    if (segments.size() < 2 || segments.takeFirst() != token)
        return std::nullopt;
    const QFileInfo info(root + QLatin1Char('/') + segments.join(u'/'));
    if (!info.isFile() || !isInsideFolder(info.filePath(), root))
        return std::nullopt;
    // Links are resolved in the result, so the content type follows the target's name, not the
    // link's.
    return info.canonicalFilePath();
}

QByteArray contentTypeFor(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return "text/html; charset=Shift_JIS";
    if (suffix == QLatin1String("txt"))
        return "text/plain; charset=Shift_JIS";
    // MatchExtension goes by the name alone, without reading the file.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QByteArray("application/octet-stream") : type.name().toLatin1();
}

} // namespace pkp
