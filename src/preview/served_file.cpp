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

// The kinds of file a site is made of: its pages, what they show, and the plain documents
// they link to. The project file, its journal, the transfer record, recovery files and
// temporaries are none of them.
constexpr const char* kSiteSuffixes[] = {"htm",  "html", "css", "txt",  "pdf", "png", "jpg",
                                         "jpeg", "gif",  "bmp", "webp", "svg", "ico"};

// The marker every temporary name of the program holds.
constexpr const char* kTemporaryMark = "qphfiletemp#";

bool isSiteName(const QStringList& segments)
{
    for (const QString& segment : segments) {
        if (segment.startsWith(u'.') || segment.contains(QLatin1String(kTemporaryMark)))
            return false;
    }
    const QString suffix = QFileInfo(segments.last()).suffix().toLower();
    for (const char* allowed : kSiteSuffixes) {
        if (suffix == QLatin1String(allowed))
            return true;
    }
    return false;
}

} // namespace

bool isSiteFile(const QString& relativePath)
{
    const QStringList segments = relativePath.split(u'/', Qt::SkipEmptyParts);
    return !segments.isEmpty() && isSiteName(segments);
}

std::optional<QString> servedFile(const QString& root, const QString& token,
                                  const QByteArray& encodedPath)
{
    if (root.isEmpty() || token.isEmpty())
        return std::nullopt;
    QStringList segments = decodedSegments(encodedPath);
    if (segments.size() < 2 || segments.takeFirst() != token)
        return std::nullopt;
    if (!isSiteName(segments))
        return std::nullopt;
    const QFileInfo info(root + QLatin1Char('/') + segments.join(u'/'));
    if (!info.isFile() || !isInsideFolder(info.filePath(), root))
        return std::nullopt;
    // A link of a site file's name may lead to one that is none.
    const QString real = info.canonicalFilePath();
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (!isSiteFile(real.mid(realRoot.size())))
        return std::nullopt;
    return real;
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
