// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_preview.h"

#include "folder_bounds.h"
#include "page_file.h"
#include "text_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace pkp {

namespace {

// Builds the HTML that previews a draft, reads the body colours out of a page's HTML, and sorts a
// clicked link by where it leads. The functions share no state, so they can be called in any
// order. Only the sorting of links touches the disk, and only for links that carry a relative path
// to a page.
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

PageColors pageColorsOf(const QString& html)
{
    static const QRegularExpression body(QStringLiteral("<body\\b([^>]*)>"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The leading \b keeps vlink="#800080" from being read as link; a colour name or a three-digit
    // value does not match, so the default stays.
    static const QRegularExpression attribute(
        QStringLiteral("\\b(text|bgcolor|link)\\s*=\\s*\"?(#[0-9a-f]{6})\\b"),
        QRegularExpression::CaseInsensitiveOption);
    PageColors colors;
    const QRegularExpressionMatch tag = body.match(html);
    if (!tag.hasMatch())
        return colors;
    for (auto it = attribute.globalMatch(tag.capturedView(1)); it.hasNext();) {
        const QRegularExpressionMatch found = it.next();
        const QString name = found.captured(1).toLower();
        const QString value = found.captured(2).toUpper();
        if (name == QLatin1String("text"))
            colors.text = value;
        else if (name == QLatin1String("bgcolor"))
            colors.background = value;
        else
            colors.link = value;
    }
    return colors;
}

PreviewLink previewLinkTarget(const QString& folder, const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    // Tested before the folder, so outside links work even when no folder is given.
    if (isOutsideScheme(scheme))
        return {PreviewLink::Kind::Outside, link.toString(QUrl::FullyEncoded)};
    if (!scheme.isEmpty() || !link.host().isEmpty() || folder.isEmpty())
        return {};
    // Decoded because the disk holds plain names: "my%20page.htm" must find "my page.htm".
    const QString path = link.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return link.hasFragment() ? PreviewLink{PreviewLink::Kind::Anchor, link.fragment()}
                                  : PreviewLink{};
    if (QDir::isAbsolutePath(path))
        return {};
    // Folds "sub/../a.htm" to "a.htm" in the folder; a path that climbs out is left to
    // isInsideFolder to refuse.
    const QString file = QDir::cleanPath(QDir(folder).filePath(path));
    if (!isPageSuffix(file) || !QFileInfo(file).isFile() || !isInsideFolder(file, folder))
        return {};
    return {PreviewLink::Kind::SitePage, file};
}

} // namespace pkp
