// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_draft.h"

#include <QString>
#include <QUrl>

namespace pkp {

// The HTML the page file would hold if the draft were saved now.
QString pagePreviewHtml(const PageDraft& draft);

// The colours a page's body tag gives its text, background and links, as "#RRGGBB"; what a
// browser uses where the tag gives none.
struct PageColors {
    QString text = QStringLiteral("#000000");
    QString background = QStringLiteral("#FFFFFF");
    QString link = QStringLiteral("#0000EE");
};
PageColors pageColorsOf(const QString& html);

// Where a click on a link of the previewed page leads. The preview itself never follows a
// link: another page of the site is shown in its place, a link out of the site goes to the
// desktop's browser, and anything else (another scheme, a file outside the folder or one that
// is no page) leads nowhere.
struct PreviewLink {
    enum class Kind { Nowhere, SitePage, Anchor, Outside };
    Kind kind = Kind::Nowhere;
    QString target; // the page's path, the anchor's name or the address to hand the browser
};
PreviewLink previewLinkTarget(const QString& folder, const QUrl& link);

} // namespace pkp
