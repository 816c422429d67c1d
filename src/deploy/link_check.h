// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

namespace pkp {

// How a fetch of an outside address ended.
struct LinkAnswer {
    enum Failure { None, NoHost, TimedOut, Refused, Certificate, Other, Cancelled };
    long status = 0; // the last HTTP status, after redirects; 0 when none came
    Failure failure = None;
    QString reason; // the transfer library's own words, for Other
};

enum class LinkVerdict { Fine, Missing, Unverified };

// A host that says the page is gone (404, 410) or a name no host answers to is Missing; a
// slow, failing or refusing host is Unverified, never Missing.
LinkVerdict judgeLink(const LinkAnswer& answer);

// What the list shows as the reason: "HTTP 404", "時間切れ" and the like.
QString linkAnswerText(const LinkAnswer& answer);

struct LinkCheckRequest {
    QStringList urls;
    int parallel = 4;
    int connectSeconds = 10;
    int totalSeconds = 20; // for each address, redirects included
};

// Fetches every address (HEAD, then GET where HEAD is refused) and answers in the same order.
// Ends soon after `cancel` is set, the addresses not reached answered Cancelled. Fails with the
// reason when no fetch can be made at all.
using LinkChecking = std::function<Result<std::vector<LinkAnswer>>(
    const LinkCheckRequest& request, const std::atomic<bool>& cancel)>;

} // namespace pkp
