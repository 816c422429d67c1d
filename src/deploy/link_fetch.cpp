// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_fetch.h"

#include "link_messages.h"

#include <QUrl>

#include <curl/curl.h>

#include <deque>
#include <memory>

namespace pkp {

namespace {

// Fetches many addresses at once on the calling thread, running a few libcurl easy handles under
// one multi handle. Each Fetch holds the index of its address, and its answer goes into the slot
// of that index, so the order of the request is kept whatever order the transfers end in. A handle
// that finishes is started again as a GET, given the next waiting address, or left idle. The loop
// ends when nothing runs or `cancel` is set, and slots still blank after a cancel are marked
// Cancelled.
constexpr int kMostRedirects = 10;
// How long one wait for the network lasts, so that a cancel is seen soon.
constexpr int kPollMilliseconds = 100;

// libcurl writes into `error` during the transfer, so a Fetch must not move in memory; fetchLinks
// keeps each behind a unique_ptr for that reason.
struct Fetch {
    int index = 0;
    bool head = true;
    CURL* easy = nullptr;
    char error[CURL_ERROR_SIZE] = {};
};

// Only the status is wanted: the body stops at its first bytes, but a redirect's own is read
// so that it can be followed.
size_t stopAtBody(char*, size_t size, size_t count, void* easy)
{
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_RESPONSE_CODE, &status);
    // Taking 0 of the bytes offered makes libcurl end with CURLE_WRITE_ERROR, which answerOf
    // counts as an answer when a status is there. An empty body never gets here and ends with
    // CURLE_OK.
    return status >= 300 && status < 400 ? size * count : 0;
}

void prepare(Fetch& fetch, const QByteArray& url, const LinkCheckRequest& request)
{
    CURL* easy = fetch.easy;
    // The handle may have served another address or a HEAD before; the reset drops those options,
    // so each one is set again below.
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(kMostRedirects));
    // Without this libcurl may use signals for its timeouts, which does not go well with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(request.connectSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, long(request.totalSeconds));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "pokopehtml-link-check");
    curl_easy_setopt(easy, CURLOPT_NOBODY, fetch.head ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &stopAtBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, easy);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, fetch.error);
    // answerOf prefers this buffer to the general text, so words left from the handle's last
    // address would be reported for this one.
    fetch.error[0] = 0;
}

LinkAnswer answerOf(CURLcode code, CURL* easy, const char* error)
{
    LinkAnswer answer;
    // Read whatever the code says, so a failed transfer keeps the status it got, or 0.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.status);
    switch (code) {
    case CURLE_OK:
        return answer;
    case CURLE_WRITE_ERROR:
        if (answer.status > 0)
            return answer; // stopped on purpose once the status was in
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        answer.failure = LinkAnswer::NoHost;
        return answer;
    case CURLE_OPERATION_TIMEDOUT:
        answer.failure = LinkAnswer::TimedOut;
        return answer;
    case CURLE_COULDNT_CONNECT:
        answer.failure = LinkAnswer::Refused;
        return answer;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        answer.failure = LinkAnswer::Certificate;
        return answer;
    default:
        break;
    }
    answer.failure = LinkAnswer::Other;
    // The buffer names the details of this transfer; the general text for the code stands in when
    // libcurl wrote nothing there.
    answer.reason = QString::fromUtf8(error[0] ? error : curl_easy_strerror(code)).trimmed();
    return answer;
}

struct MultiCloser {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

} // namespace

Result<std::vector<LinkAnswer>> fetchLinks(const LinkCheckRequest& request,
                                           const std::atomic<bool>& cancel)
{
    // Each slot starts with failure None and status 0, a pair that marks it as unanswered in the
    // cancel step at the end.
    std::vector<LinkAnswer> answers(std::size_t(request.urls.size()));
    std::vector<QByteArray> urls;
    for (const QString& url : request.urls)
        urls.push_back(QUrl(url).toEncoded());
    std::unique_ptr<CURLM, MultiCloser> multi(curl_multi_init());
    if (!multi)
        return failure(QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));

    std::deque<int> waiting;
    for (int i = 0; i < int(urls.size()); ++i)
        waiting.push_back(i);
    // With 0 or less no transfer would start, and the blank slots would be returned as if they
    // were answers.
    const int parallel = std::max(1, request.parallel);
    std::vector<std::unique_ptr<Fetch>> fetches;
    const auto start = [&](Fetch& fetch) {
        prepare(fetch, urls[std::size_t(fetch.index)], request);
        curl_multi_add_handle(multi.get(), fetch.easy);
    };
    for (int i = 0; i < parallel && !waiting.empty(); ++i) {
        auto fetch = std::make_unique<Fetch>();
        fetch->easy = curl_easy_init();
        if (!fetch->easy)
            return failure(QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));
        fetch->index = waiting.front();
        waiting.pop_front();
        start(*fetch);
        fetches.push_back(std::move(fetch));
    }

    // Counted here rather than taken from `still`, because handles are started again while the
    // finished ones are being read.
    int running = int(fetches.size());
    while (running > 0 && !cancel.load()) {
        int still = 0;
        curl_multi_perform(multi.get(), &still);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // Both values are copied out first: removing the handle from the multi invalidates
            // `message`.
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;
            // A handle has to leave the multi before it can be set up and added for another
            // transfer.
            curl_multi_remove_handle(multi.get(), easy);
            --running;
            Fetch* fetch = nullptr;
            for (auto& f : fetches)
                fetch = f->easy == easy ? f.get() : fetch;
            if (!fetch)
                continue;
            const LinkAnswer answer = answerOf(code, easy, fetch->error);
            // Some hosts refuse HEAD or answer it wrongly: the page itself decides.
            if (fetch->head && answer.failure == LinkAnswer::None && answer.status >= 400) {
                // The index stays, so the same address is asked again, and with `head` false this
                // happens once at most: HEAD 405 then GET 200 gives 200, while a GET 404 stands.
                fetch->head = false;
                start(*fetch);
                ++running;
                continue;
            }
            answers[std::size_t(fetch->index)] = answer;
            if (!waiting.empty()) {
                fetch->index = waiting.front();
                fetch->head = true;
                waiting.pop_front();
                start(*fetch);
                ++running;
            }
        }
        if (running > 0)
            curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
    }
    if (cancel.load()) {
        for (auto& fetch : fetches)
            curl_multi_remove_handle(multi.get(), fetch->easy);
        for (LinkAnswer& answer : answers) {
            // Addresses answered before the cancel keep their result. One whose HEAD got 405 and
            // whose GET was still under way has a blank slot, so it becomes Cancelled.
            if (answer.failure == LinkAnswer::None && answer.status == 0)
                answer.failure = LinkAnswer::Cancelled;
        }
    }
    // The easy handles go before the multi, which its unique_ptr closes on return; libcurl asks
    // for this order.
    for (auto& fetch : fetches)
        curl_easy_cleanup(fetch->easy);
    return answers;
}

} // namespace pkp
