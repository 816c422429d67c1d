// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_check.h"

#include "link_messages.h"

namespace pkp {

// Turns the outcome of one address fetch into a verdict and into the text shown for it. The
// failure is judged before the status, since a transfer can break after a status arrived: a 200
// that then times out is Unverified, not Fine. Statuses such as 403 or 500, and a 0 with no
// failure, are Unverified too.
LinkVerdict judgeLink(const LinkAnswer& answer)
{
    switch (answer.failure) {
    case LinkAnswer::NoHost:
        return LinkVerdict::Missing;
    case LinkAnswer::None:
        break;
    default:
        return LinkVerdict::Unverified;
    }
    if (answer.status == 404 || answer.status == 410)
        return LinkVerdict::Missing;
    if (answer.status >= 200 && answer.status < 400)
        return LinkVerdict::Fine;
    return LinkVerdict::Unverified;
}

QString linkAnswerText(const LinkAnswer& answer)
{
    switch (answer.failure) {
    case LinkAnswer::None:
        return QStringLiteral("HTTP %1").arg(answer.status);
    case LinkAnswer::NoHost:
        return QString::fromUtf8(msg::kLinkNoHost);
    case LinkAnswer::TimedOut:
        return QString::fromUtf8(msg::kLinkTimedOut);
    case LinkAnswer::Refused:
        return QString::fromUtf8(msg::kLinkRefused);
    case LinkAnswer::Certificate:
        return QString::fromUtf8(msg::kLinkCertificate);
    case LinkAnswer::Cancelled:
        return QString::fromUtf8(msg::kLinkCancelled);
    // The one failure without fixed text: it leaves the switch for `reason`.
    case LinkAnswer::Other:
        break;
    }
    return answer.reason;
}

} // namespace pkp
