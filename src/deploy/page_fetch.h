// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

typedef void CURL;

namespace pkp {

// One page as a visitor's browser gets it over HTTP(S).
struct FetchedPage {
    QString failure;               // why nothing usable came (in Japanese); empty when it came
    bool connectionFailed = false; // the host or the connection failed, not just this page
    long status = 0;               // the last HTTP status, 0 when none came
    QByteArray contentType;        // the Content-Type header as sent
    QByteArray body;
    bool longer = false; // the body went past the limit and was cut there
};

// Fetches pages of one site over one connection: certificates verified, redirects followed
// only within the same site, a time limit on each page.
class PageFetcher {
public:
    // A fetch under way ends soon after `cancelled` turns true.
    explicit PageFetcher(std::function<bool()> cancelled = {});
    ~PageFetcher();
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;

    // Reads at most `limit` bytes of the body.
    FetchedPage fetch(const QByteArray& url, qint64 limit);

private:
    friend struct FetchCallbacks;
    long performOnce(const QByteArray& url, FetchedPage& page);

    CURL* curl_ = nullptr;
    FetchedPage* receiving_ = nullptr;
    qint64 limit_ = 0;
    std::function<bool()> cancelled_;
};

} // namespace pkp
