// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transfer_observer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace pkp {

// An address the check can fetch from: http or https, with a host.
bool isPublicUrl(const QString& text);

// The character set a Content-Type names, lower case; empty when it names none.
QByteArray charsetOf(const QByteArray& contentType);
// Whether a browser reads that label as Shift_JIS.
bool isShiftJisLabel(const QByteArray& charset);

struct SiteCheck {
    QString publicUrl;          // where the site's folder is seen on the web
    QString localFolder;        // the project folder, ending with "/"
    QStringList names;          // the pages to fetch, relative to both
    bool keepOutRobots = false; // every page should carry the robots meta
};

// What the pages looked like from the web.
struct SiteCheckReport {
    QString text;              // the findings, for the final message; empty: nothing checked
    int serverErrors = 0;      // pages the server answered with an error of its own (HTTP 5xx)
    bool charsetFault = false; // pages served with another character set or none
    bool noCharset = false;    // among them, pages served naming none
    bool allRight = false;     // every page checked came as sent, as Shift_JIS HTML
};

// Reads the pages back from the web and says what it found.
using SiteChecker =
    std::function<SiteCheckReport(const SiteCheck& check, TransferObserver& observer)>;

// The address of the site's folder from the 公開URL as typed: a page's address (…/index.htm)
// stands for its folder; no query or fragment; ends with "/".
QUrl siteFolderUrl(const QString& publicUrl);
// Whether a redirect from `from` to `to` stays on the site: the same host, or the bare host
// name's "www."; the same port (http and https each on their own default count as one).
bool sameSite(const QUrl& from, const QUrl& to);

} // namespace pkp
