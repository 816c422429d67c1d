// SPDX-License-Identifier: GPL-3.0-or-later
#include "webdav_session.h"

#include "curl_hooks.h"
#include "curl_messages.h"
#include "transfer_plan.h"
#include "webdav_listing.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

namespace pkp {

namespace {

// Messages name the user's file, not the name it travels under.
QString shownName(const QString& name)
{
    const QString suffix = temporaryName(QString());
    return name.endsWith(suffix) ? name.chopped(suffix.size()) : name;
}

QByteArray encodedPath(const QString& name)
{
    QByteArray path;
    for (const QString& part : name.split(u'/')) {
        if (!path.isEmpty())
            path += '/';
        path += QUrl::toPercentEncoding(part);
    }
    return path;
}

} // namespace

// The C callbacks libcurl calls; each gets its object as the user pointer.
struct DavCallbacks {
    // A request the server answered with a new challenge goes again from the start.
    static int seek(void* file, curl_off_t offset, int origin)
    {
        auto* f = static_cast<QFile*>(file);
        const qint64 to = origin == SEEK_CUR   ? f->pos() + offset
                          : origin == SEEK_END ? f->size() + offset
                                               : offset;
        return f->seek(to) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_CANTSEEK;
    }

    static int progress(void* session, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up)
    {
        auto* self = static_cast<WebDavSession*>(session);
        // A request broken off leaves at most a temporary file, which the next run removes.
        if (self->observer_.cancelled())
            return 1;
        self->bytes_.moved(down, up);
        return 0;
    }
};

WebDavSession::WebDavSession(const TransferTarget& target, RemotePaths paths,
                             const QString& password, TransferObserver& observer,
                             ConnectionWatch& watch)
    : target_(target), paths_(std::move(paths)), observer_(observer), watch_(watch), bytes_(watch)
{
    initCurlOnce();
    // libcurl keeps pointers to option strings: they live as long as the session.
    user_ = target_.user.toUtf8();
    secret_ = password.toUtf8();
    caFile_ = QFile::encodeName(target_.caFile);
    listingRequest_ = davListingRequest();
    open();
}

WebDavSession::~WebDavSession()
{
    if (curl_)
        curl_easy_cleanup(curl_);
    curl_slist_free_all(headers_);
    secret_.fill('\0');
}

// What every request shares. The handle is never reset between requests: it keeps the
// server's login challenge, so Digest needs no new round trip for each file.
void WebDavSession::open()
{
    curl_ = curl_easy_init();
    if (!curl_)
        return;
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorText_.data());
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    // libcurl's own limit stays above the watch's, which is the one that decides.
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, long(watch_.stallMs() / 1000 + 5));
    watch_.watchCurl(curl_);
    const bool tls = target_.method == TransferMethod::WebDav;
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, tls ? "https" : "http");
    // A redirect is reported, never followed with the password to wherever it points.
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl_, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
    curl_easy_setopt(curl_, CURLOPT_USERNAME, user_.constData());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, secret_.constData());
    curl_easy_setopt(curl_, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &appendToBuffer);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &download_);
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &readFromFile);
    curl_easy_setopt(curl_, CURLOPT_SEEKFUNCTION, &DavCallbacks::seek);
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &DavCallbacks::progress);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
    if (!tls)
        return;
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.isEmpty())
        curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile_.constData());
}

void WebDavSession::prepare(const QByteArray& url, const char* verb, QList<QByteArray> headers)
{
    errorText_.fill(0);
    download_.clear();
    bytes_.start();
    lost_ = false;
    status_ = 0;
    if (!curl_)
        return;
    // What the last request set: its body, its upload and its verb.
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, -1L);
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    curl_easy_setopt(curl_, CURLOPT_READDATA, static_cast<void*>(nullptr));
    curl_easy_setopt(curl_, CURLOPT_SEEKDATA, static_cast<void*>(nullptr));
    curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl_, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, verb);
    // Small files go at once: waiting for "100 Continue" costs a round trip each.
    headers.append("Expect:");
    curl_slist_free_all(headers_);
    headers_ = nullptr;
    for (const QByteArray& header : headers)
        headers_ = curl_slist_append(headers_, header.constData());
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
}

Result<void> WebDavSession::perform(DavStep step, const QString& name)
{
    {
        const ConnectionWatch::Request request(watch_);
        code_ = curl_ ? curl_easy_perform(curl_) : CURLE_FAILED_INIT;
    }
    if (code_ == CURLE_OK) {
        connected_ = true;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status_);
        if (davStepDone(step, status_))
            return {};
        const char* location = nullptr;
        curl_easy_getinfo(curl_, CURLINFO_REDIRECT_URL, &location);
        return failure(davStatusMessage(step, status_, name, QByteArray(location)));
    }
    const bool stalled = watch_.stalled();
    // A server that shook hands before and breaks off now went away; its certificate is known.
    if (code_ == CURLE_SSL_CONNECT_ERROR && connected_)
        code_ = CURLE_RECV_ERROR;
    lost_ = connected_ && !observer_.cancelled() && (stalled || isConnectionFailure(code_));
    CurlFailure f;
    f.code = stalled ? CURLE_OPERATION_TIMEDOUT : code_;
    f.detail = curlErrorText(code_, errorText_.data());
    f.wasConnected = connected_;
    f.cancelled = observer_.cancelled();
    return failure(curlMessage(f, name));
}

QByteArray WebDavSession::url(const QString& name) const
{
    return paths_.url(QString()) + encodedPath(name);
}

void WebDavSession::dropConnection()
{
    if (curl_)
        curl_easy_cleanup(curl_);
    open();
    lost_ = false;
}

Result<void> WebDavSession::propfind(const QByteArray& url, const char* depth, const QString& name)
{
    prepare(url, "PROPFIND",
            {QByteArray("Depth: ") + depth, "Content-Type: application/xml; charset=utf-8"});
    if (curl_) {
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, long(listingRequest_.size()));
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, listingRequest_.constData());
    }
    return perform(DavStep::List, name);
}

Result<RemoteListing> WebDavSession::list(const QString& folder)
{
    Result<void> done = propfind(url(folder.isEmpty() ? folder : folder + u'/'), "1", folder);
    if (!done) {
        // A folder not made yet.
        if (status_ == 404)
            return RemoteListing{};
        return failureOf(done);
    }
    const std::optional<QList<DavEntry>> entries = parseMultistatus(download_);
    if (!entries)
        return failure(davStatusMessage(DavStep::List, 200, folder));
    return davListing(*entries);
}

Result<std::optional<qint64>> WebDavSession::fileSize(const QString& name)
{
    if (Result<void> asked = propfind(url(name), "0", name); !asked) {
        if (status_ == 404)
            return std::optional<qint64>();
        return failureOf(asked);
    }
    const std::optional<QList<DavEntry>> entries = parseMultistatus(download_);
    if (!entries || entries->isEmpty() || entries->first().folder || entries->first().size < 0)
        return failure(davStatusMessage(DavStep::List, 200, name));
    return std::optional<qint64>(entries->first().size);
}

Result<std::optional<QByteArray>> WebDavSession::fetch(const QString& name, qint64 limit)
{
    prepare(url(name), nullptr);
    if (curl_)
        curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limit));
    Result<void> got = perform(DavStep::Get, name);
    if (curl_)
        curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(0));
    if (!got) {
        if (status_ == 404)
            return std::optional<QByteArray>();
        // Larger than asked for: its first bytes already differ from any small file's.
        if (code_ != CURLE_FILESIZE_EXCEEDED)
            return failureOf(got);
    }
    return std::optional<QByteArray>(download_.left(limit));
}

// A level above the site's folder may be one the account cannot make, such as a host's own
// prefix; only the folder itself must end up there.
Result<void> WebDavSession::makeOneFolder(const QByteArray& url, bool last, const QString& name)
{
    prepare(url, "MKCOL");
    Result<void> made = perform(DavStep::MakeFolder, name);
    // 405: there already.
    if (made || status_ == 405)
        return {};
    if (lost_ || status_ == 0 || status_ == 401)
        return made;
    if (!last)
        return {};
    if (Result<void> there = propfind(url, "0", name); there) {
        const std::optional<QList<DavEntry>> entries = parseMultistatus(download_);
        if (entries && !entries->isEmpty() && entries->first().folder)
            return {};
    }
    return made;
}

Result<void> WebDavSession::makeFolder(const QString& folder)
{
    QList<QByteArray> levels;
    for (const QByteArray& level : paths_.folderLevels())
        levels.append(paths_.origin() + level + '/');
    QString path;
    for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) {
        path += path.isEmpty() ? part : u'/' + part;
        levels.append(url(path) + '/');
    }
    for (qsizetype i = 0; i < levels.size(); ++i) {
        if (madeFolders_.contains(levels[i]))
            continue;
        if (auto made = makeOneFolder(levels[i], i == levels.size() - 1, folder); !made)
            return made;
        madeFolders_.insert(levels[i]);
    }
    return {};
}

Result<void> WebDavSession::send(const QString& localPath, const QString& name, Progress sentSoFar)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return failure(curlMessage(CurlFailure{CURLE_READ_ERROR, 0, file.errorString(), true},
                                   shownName(name)));
    prepare(url(name), nullptr);
    bytes_.start(std::move(sentSoFar));
    if (curl_) {
        curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl_, CURLOPT_READDATA, &file);
        curl_easy_setopt(curl_, CURLOPT_SEEKDATA, &file);
        curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    }
    return perform(DavStep::Put, shownName(name));
}

Result<void> WebDavSession::rename(const QString& from, const QString& to)
{
    prepare(url(from), "MOVE", {"Destination: " + url(to), "Overwrite: T"});
    return perform(DavStep::Move, to);
}

Result<void> WebDavSession::remove(const QString& name)
{
    prepare(url(name), "DELETE");
    return perform(DavStep::Delete, name);
}

} // namespace pkp
