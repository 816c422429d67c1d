// SPDX-License-Identifier: GPL-3.0-or-later
#include "curl_messages.h"

#include "deploy_messages.h"

#include <curl/curl.h>

namespace pkp {

namespace {

// Turns a failed libcurl request into the text the user reads, and sorts result codes and server
// replies into kinds the session acts on. curlMessage() asks messageOf(), which tries the causes
// in a fixed order and takes the first that matches; a helper returning null means "not mine, ask
// the next". Only when none matches does the general text appear, with libcurl's own words below
// it. Nothing is kept between calls, so the result depends on the CurlFailure and the file name
// alone.
bool mentions(const QString& detail, const char* word)
{
    return detail.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// Server refusals of a command or a file, read from the reply code or libssh2's text.
const char* refusalMessage(const CurlFailure& f)
{
    if (f.response == 451)
        return msg::kServerCannotWrite;
    // The text is searched as well because a failure can come without a useful reply code:
    // response 0 with "Quota exceeded" in the detail still gives kNoSpace.
    if (f.response == 452 || f.response == 552 || mentions(f.detail, "no space") ||
        mentions(f.detail, "quota"))
        return msg::kNoSpace;
    if (f.response == 550 || f.response == 553 || f.response == 532 ||
        mentions(f.detail, "permission denied") || mentions(f.detail, "denied"))
        return msg::kPermissionDenied;
    return nullptr;
}

const char* connectionMessage(const CurlFailure& f)
{
    // The same code reads differently by history: CURLE_COULDNT_CONNECT is an unreachable host
    // before the first success of the session, a lost connection after it.
    if (isConnectionFailure(f.code))
        return f.wasConnected ? msg::kConnectionLost : msg::kCannotReachHost;
    return nullptr;
}

const char* securityMessage(const CurlFailure& f)
{
    switch (f.code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CONNECT_ERROR:
        return msg::kCertificateRefused;
    case CURLE_USE_SSL_FAILED:
        return msg::kTlsUnavailable;
    default:
        return nullptr;
    }
}

const char* messageOf(const CurlFailure& f)
{
    // A stalled transfer is also aborted by the callback, but CurlSession::perform() passes it as
    // CURLE_OPERATION_TIMEDOUT, so it does not end up here as a cancel.
    if (f.cancelled || f.code == CURLE_ABORTED_BY_CALLBACK)
        return msg::kCancelled;
    if (const char* security = securityMessage(f))
        return security;
    if (f.code == CURLE_LOGIN_DENIED || f.response == 530)
        return msg::kLoginRefused;
    if (f.code == CURLE_REMOTE_DISK_FULL)
        return msg::kNoSpace;
    // The server's own answer says more than what became of the connection after it.
    if (isRefusalReply(f.response)) {
        // Example: CURLE_SEND_ERROR with reply 552 gives kNoSpace here; asked later, it would read
        // as a lost connection.
        if (const char* refusal = refusalMessage(f))
            return refusal;
    }
    if (const char* connection = connectionMessage(f))
        return connection;
    // These codes say that something was refused but not why, so the error text is searched even
    // without a known reply code. An upload or command failure that still matches nothing falls
    // through to null and the general message.
    if (f.code == CURLE_REMOTE_ACCESS_DENIED || f.code == CURLE_UPLOAD_FAILED ||
        f.code == CURLE_QUOTE_ERROR) {
        if (const char* refusal = refusalMessage(f))
            return refusal;
        if (f.code == CURLE_REMOTE_ACCESS_DENIED)
            return msg::kPermissionDenied;
    }
    return nullptr;
}

} // namespace

bool isRefusalReply(long response)
{
    // Keep these codes in step with refusalMessage(), which has a text for each.
    // CurlSession::perform() also relies on them: a failure with such a reply is not counted as a
    // lost connection.
    return response == 451 || response == 452 || response == 532 || response == 550 ||
           response == 552 || response == 553;
}

bool isConnectionFailure(int code)
{
    // A code added here changes more than the wording: after an earlier success,
    // CurlSession::perform() then sets lost_ for it.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_PORT_FAILED:
        return true;
    default:
        return false;
    }
}

QString curlMessage(const CurlFailure& f, const QString& name)
{
    const char* known = messageOf(f);
    QString text = QString::fromUtf8(known ? known : msg::kTransferFailed);
    if (!name.isEmpty())
        text += QStringLiteral(" (") + name + u')';
    // Only an unrecognised failure shows the technical text, on a line of its own.
    if (!known && !f.detail.isEmpty())
        text += u'\n' + f.detail;
    return text;
}

bool isMissingFolder(int code, long response)
{
    // FTP servers answer a listing of a missing folder with 450, 501 or 550.
    const bool listingRefused = code == CURLE_FTP_COULDNT_RETR_FILE ||
                                code == CURLE_REMOTE_ACCESS_DENIED ||
                                code == CURLE_REMOTE_FILE_NOT_FOUND;
    // Both halves are needed: 550 also answers refused commands, which end with another libcurl
    // code and must stay errors.
    return listingRefused && (response == 450 || response == 501 || response == 550);
}

} // namespace pkp
