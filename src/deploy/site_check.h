// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transfer_observer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// Reads the pages back from the web and says, for the final message, what it found.
using SiteChecker = std::function<QString(const SiteCheck& check, TransferObserver& observer)>;

} // namespace pkp
