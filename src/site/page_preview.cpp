// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_preview.h"

#include "folder_bounds.h"
#include "page_file.h"
#include "text_rules.h"

#include <QDir>
#include <QFileInfo>

namespace pkp {

namespace {

// Builds the HTML of a draft and sorts clicked links by where they may lead. Outside schemes are
// taken first, then other schemes and hosts are refused; what remains is an anchor or a relative
// path, accepted only for an existing page file inside the folder.
bool isOutsideScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp") || scheme == QLatin1String("mailto");
}

bool isPageSuffix(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

} // namespace

QString pagePreviewHtml(const PageDraft& draft)
{
    return pageFileText(trimSpaces(draft.title), draft.color, draft.text);
}

PreviewLink previewLinkTarget(const QString& folder, const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    if (isOutsideScheme(scheme))
        return {PreviewLink::Kind::Outside, link.toString(QUrl::FullyEncoded)};
    // A link like "//host/a.htm" has no scheme, so the host is tested too.
    if (!scheme.isEmpty() || !link.host().isEmpty() || folder.isEmpty())
        return {};
    const QString path = link.path(QUrl::FullyDecoded);
    // "#top" has no path and gives the anchor "top".
    if (path.isEmpty())
        return link.hasFragment() ? PreviewLink{PreviewLink::Kind::Anchor, link.fragment()}
                                  : PreviewLink{};
    if (QDir::isAbsolutePath(path))
        return {};
    // Resolves ".." before the checks, so "sub/../a.htm" is tested as a.htm in the folder.
    const QString file = QDir::cleanPath(QDir(folder).filePath(path));
    if (!isPageSuffix(file) || !QFileInfo(file).isFile() || !isInsideFolder(file, folder))
        return {};
    return {PreviewLink::Kind::SitePage, file};
}

} // namespace pkp
