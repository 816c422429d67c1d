// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transfer_observer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pkp {

// An address the check can fetch from: http or https, with a host.
bool isPublicUrl(const QString& text);

// The character set a Content-Type names, lower case; empty when it names none.
QByteArray charsetOf(const QByteArray& contentType);
// Whether a browser reads that label as Shift_JIS.
bool isShiftJisLabel(const QByteArray& charset);

struct SiteCheck {
    QString publicUrl;   // where the site's folder is seen on the web
    QString localFolder; // the project folder, ending with "/"
    QStringList names;   // the pages to fetch, relative to both
};

// Fetches each page from its public address as a visitor would and says, for the final
// message, whether it is what was sent and comes with the right character set. Stops at the
// first page the host does not answer for at all, and when the observer cancels.
QString checkPublishedSite(const SiteCheck& check, TransferObserver& observer);

} // namespace pkp
