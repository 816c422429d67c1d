// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_fetch.h"

#include "site_check.h"

#include "charset_messages.h"

#include <QUrl>

#include <curl/curl.h>

namespace pkp {

namespace {

// Gets a page with one curl handle that is kept for the fetcher's life, following redirects by
// hand so that each target can be compared with the site first asked for. fetch sets the limit and
// calls performOnce for each hop; during the transfer the callbacks reach the fetcher through
// `this` and fill the page `receiving_` points to. That shared state allows one fetch at a time on
// a fetcher.
constexpr long kConnectSeconds = 10;
constexpr long kPageSeconds = 30;
constexpr int kMostRedirects = 5;

QString reasonOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QString::fromUtf8(msg::kNoSuchHost);
    case CURLE_COULDNT_CONNECT:
        return QString::fromUtf8(msg::kNoConnection);
    case CURLE_OPERATION_TIMEDOUT:
        return QString::fromUtf8(msg::kTimedOut);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QString::fromUtf8(msg::kBadCertificate);
    default:
        return QString::fromUtf8(curl_easy_strerror(code));
    }
}

// Other 3xx statuses, such as 304, are not followed and end the fetch with the status as its
// failure.
bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// Static functions, as libcurl calls plain C function pointers; `self` is the PageFetcher given as
// callback data.
struct FetchCallbacks {
    static size_t write(char* data, size_t size, size_t count, void* self)
    {
        auto* fetcher = static_cast<PageFetcher*>(self);
        long status = 0;
        curl_easy_getinfo(fetcher->curl_, CURLINFO_RESPONSE_CODE, &status);
        // Only the page itself is kept; a redirect must be read to its end to be followed.
        if (status != 200)
            return size * count;
        FetchedPage& page = *fetcher->receiving_;
        // With a limit of 1000 and 900 bytes held, a block of 300 adds 100 and sets `longer`. A
        // body of exactly 1000 fills the room without being marked longer.
        const qint64 room = fetcher->limit_ - page.body.size();
        const qint64 given = qint64(size * count);
        page.body.append(data, qsizetype(std::min(room, given)));
        if (given > room) {
            page.longer = true;
            return 0; // enough to know the page differs
        }
        return size * count;
    }

    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        const auto& cancelled = static_cast<PageFetcher*>(self)->cancelled_;
        // Calling an empty std::function would throw, so it is tested first. Returning 1 makes
        // libcurl abort, which performOnce reports as a failed connection.
        return cancelled && cancelled() ? 1 : 0;
    }
};

PageFetcher::PageFetcher(std::function<bool()> cancelled)
    : curl_(curl_easy_init()), cancelled_(std::move(cancelled))
{
}

PageFetcher::~PageFetcher()
{
    if (curl_)
        curl_easy_cleanup(curl_);
}

// One request; the HTTP status, or 0 with `page.failure` set.
long PageFetcher::performOnce(const QByteArray& url, FetchedPage& page)
{
    // Clears the options of the last request but keeps live connections, so the next hop or page
    // can use them again.
    curl_easy_reset(curl_);
    page = FetchedPage{};
    receiving_ = &page;
    curl_easy_setopt(curl_, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, kPageSeconds);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &FetchCallbacks::write);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
    // Progress calls are off by default; without this the cancel function would not be asked.
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &FetchCallbacks::progress);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
    const CURLcode code = curl_easy_perform(curl_);
    receiving_ = nullptr;
    // A write error with `longer` set is the cut made by the write callback, so the page still
    // counts as received, with its status and type.
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && page.longer)) {
        page.failure = reasonOf(code);
        page.connectionFailed = true;
        return 0;
    }
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    const char* type = nullptr;
    curl_easy_getinfo(curl_, CURLINFO_CONTENT_TYPE, &type);
    // The string belongs to the curl handle and does not outlast its next use, hence the copy.
    page.contentType = type ? QByteArray(type) : QByteArray();
    return status;
}

FetchedPage PageFetcher::fetch(const QByteArray& url, qint64 limit)
{
    FetchedPage page;
    if (!curl_) {
        page.failure = reasonOf(CURLE_FAILED_INIT);
        page.connectionFailed = true;
        return page;
    }
    limit_ = limit;
    QByteArray next = url;
    // Up to six requests: hop 0 is the address itself, and a redirect within the site answered at
    // hop 5 leaves the loop as too many.
    for (int hop = 0; hop <= kMostRedirects; ++hop) {
        const long status = performOnce(next, page);
        page.status = status;
        if (status == 0)
            return page;
        if (!isRedirect(status)) {
            if (status != 200)
                page.failure = QString::fromUtf8(msg::kHttpStatus).arg(status);
            return page;
        }
        const char* location = nullptr;
        // As libcurl is not following, it hands over the absolute address it would have gone to.
        // With no Location it gives null, which becomes an invalid QUrl and ends the fetch below.
        // The comparison uses the first `url`, not the last hop, so a chain cannot drift away step
        // by step.
        curl_easy_getinfo(curl_, CURLINFO_REDIRECT_URL, &location);
        const QUrl target = QUrl::fromEncoded(location ? QByteArray(location) : QByteArray());
        // A redirect to another site is not where the site was sent.
        if (!target.isValid() || !sameSite(QUrl::fromEncoded(url), target)) {
            page.failure = QString::fromUtf8(msg::kOtherSite);
            return page;
        }
        next = target.toEncoded();
    }
    page.failure = QString::fromUtf8(msg::kTooManyRedirects);
    return page;
}

} // namespace pkp
