// SPDX-License-Identifier: GPL-3.0-or-later
#include "curl_session.h"

#include "curl_hooks.h"
#include "curl_messages.h"
#include "remote_listing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

#include <cctype>

namespace pkp {

// The C callbacks libcurl calls; each gets its object as the user pointer.
struct CurlCallbacks {
    static size_t header(char* data, size_t size, size_t count, void* session)
    {
        auto* self = static_cast<CurlSession*>(session);
        if (self->greeting_ && self->replies_.size() < 65536)
            self->replies_.append(data, qsizetype(size * count));
        return size * count;
    }

    static int progress(void* session, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up)
    {
        auto* self = static_cast<CurlSession*>(session);
        // Once the file's last byte is out, the server's answer is awaited even after a cancel.
        const bool allSent = self->uploadSize_ > 0 && up >= self->uploadSize_;
        if (self->observer_.cancelled() && self->cancellable_ && !allSent)
            return 1;
        self->bytes_.moved(down, up);
        return 0;
    }
};

CurlSession::CurlSession(const TransferTarget& target, RemotePaths paths, const QString& password,
                         TransferObserver& observer, ConnectionWatch& watch)
    : target_(target), paths_(std::move(paths)), observer_(observer), watch_(watch), bytes_(watch)
{
    initCurlOnce();
    curl_ = curl_easy_init();
    // libcurl keeps pointers to option strings: they live as long as the session.
    user_ = target_.user.toUtf8();
    secret_ = password.toUtf8();
    caFile_ = QFile::encodeName(target_.caFile);
}

CurlSession::~CurlSession()
{
    // The open connections live in the multi handle and close with it.
    if (multi_)
        curl_multi_cleanup(multi_);
    curl_slist_free_all(commands_);
    if (curl_)
        curl_easy_cleanup(curl_);
    secret_.fill('\0');
}

// One request to its end. libcurl's own loop can miss the moment an FTP data connection is
// up and then sleeps out its one-second timeout; waiting in short steps here notices it.
int CurlSession::run()
{
    if (!curl_)
        return CURLE_FAILED_INIT;
    if (!multi_)
        multi_ = curl_multi_init();
    if (!multi_ || curl_multi_add_handle(multi_, curl_) != CURLM_OK)
        return CURLE_FAILED_INIT;
    int running = 1;
    CURLcode result = CURLE_OK;
    while (running > 0) {
        if (curl_multi_perform(multi_, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running > 0)
            curl_multi_poll(multi_, nullptr, 0, 10, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl_)
            result = message->data.result;
    }
    curl_multi_remove_handle(multi_, curl_);
    return int(result);
}

// Options every request shares; a reset keeps the open connection for the next request.
void CurlSession::prepare(const QByteArray& url)
{
    curl_easy_reset(curl_);
    curl_slist_free_all(commands_);
    commands_ = nullptr;
    errorText_.fill(0);
    download_.clear();
    bytes_.start();
    lost_ = false;
    cancellable_ = true;
    uploadSize_ = 0;
    curl_easy_setopt(curl_, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorText_.data());
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    // libcurl's own limits stay above the watch's, which is the one that decides.
    const long seconds = watch_.stallMs() / 1000 + 5;
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, seconds);
    curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    watch_.watchCurl(curl_);
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl_, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
    curl_easy_setopt(curl_, CURLOPT_USERNAME, user_.constData());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, secret_.constData());
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &appendToBuffer);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &download_);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &CurlCallbacks::header);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &CurlCallbacks::progress);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
    setFtpOptions();
    greeting_ = false;
    replies_.clear();
}

void CurlSession::setFtpOptions()
{
    // Commands name whole paths, so the server's current folder never matters.
    curl_easy_setopt(curl_, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    if (target_.method != TransferMethod::Ftps)
        return;
    // TLS is required for both commands and data. A server without it fails with
    // CURLE_USE_SSL_FAILED instead of getting the password unencrypted.
    curl_easy_setopt(curl_, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // At TLS 1.3 common servers break data connections (no session to reuse, large files
    // cut), so TLS 1.2 it is, unless the server speaks nothing older.
    curl_easy_setopt(curl_, CURLOPT_SSLVERSION,
                     tls13Only_
                         ? long(CURL_SSLVERSION_TLSv1_3)
                         : long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2));
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a file of its own, the session keeps libcurl's default certificate authorities.
    if (!caFile_.isEmpty())
        curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile_.constData());
}

namespace {

// The code of each complete reply, in order: a reply ends on its code and a blank.
QList<QByteArray> replyCodes(const QByteArray& replies)
{
    QList<QByteArray> codes;
    for (const QByteArray& line : replies.split('\n')) {
        if (line.size() >= 4 && line[3] == ' ' && std::isdigit(uchar(line[0])))
            codes.append(line.left(3));
    }
    return codes;
}

// FEAT lists one feature a line, each after a blank.
bool offers(const QByteArray& replies, const QByteArray& wanted)
{
    for (const QByteArray& line : replies.split('\n')) {
        const QByteArray feature = line.trimmed().toUpper();
        if (line.startsWith(' ') && (feature == wanted || feature.startsWith(wanted + ' ')))
            return true;
    }
    return false;
}

} // namespace

// On each new connection, before anything else: what the server offers, and UTF-8 names on.
// A server that knows neither command refuses them harmlessly; one that answers OPTS UTF8 ON
// with 200 takes UTF-8 names even where its FEAT does not say so.
Result<void> CurlSession::greet()
{
    if (greeted_)
        return {};
    prepare(paths_.loginUrl());
    greeting_ = true;
    commands_ = curl_slist_append(commands_, "*FEAT");
    commands_ = curl_slist_append(commands_, "*OPTS UTF8 ON");
    curl_easy_setopt(curl_, CURLOPT_QUOTE, commands_);
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    cancellable_ = false;
    Result<void> done = perform({});
    greeting_ = false;
    if (!done)
        return done;
    greeted_ = true;
    const QList<QByteArray> codes = replyCodes(replies_);
    utf8_ = offers(replies_, "UTF8") || (!codes.isEmpty() && codes.last() == "200");
    mfmt_ = offers(replies_, "MFMT");
    return {};
}

Result<void> CurlSession::perform(const QString& name)
{
    const ConnectionWatch::Request request(watch_);
    lastCode_ = run();

    if (lastCode_ == CURLE_SSL_CONNECT_ERROR && !connected_ && !tls13Only_ &&
        target_.method == TransferMethod::Ftps) {
        tls13Only_ = true;
        curl_easy_setopt(curl_, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_3));
        lastCode_ = run();
    }
    lastResponse_ = 0;
    if (lastCode_ == CURLE_OK) {
        connected_ = true;
        return {};
    }
    if (curl_)
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &lastResponse_);
    const bool stalled = watch_.stalled();
    lost_ = connected_ && !observer_.cancelled() && (stalled || isConnectionFailure(lastCode_)) &&
            !isRefusalReply(lastResponse_);
    CurlFailure f;
    f.code = stalled ? CURLE_OPERATION_TIMEDOUT : lastCode_;
    f.response = lastResponse_;
    f.detail = curlErrorText(lastCode_, errorText_.data());
    f.wasConnected = connected_;
    f.cancelled = observer_.cancelled();
    return failure(curlMessage(f, name));
}

// Logs in and runs the commands in order without a transfer. A refused command ends the sequence
// and fails the request, unless it begins with "*".
Result<void> CurlSession::runCommands(const QList<QByteArray>& commands, const QString& name)
{
    prepare(paths_.loginUrl());
    for (const QByteArray& command : commands)
        commands_ = curl_slist_append(commands_, command.constData());
    curl_easy_setopt(curl_, CURLOPT_QUOTE, commands_);
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    // Set after prepare(), which makes every request cancellable again.
    cancellable_ = false;
    return perform(name);
}

Result<void> CurlSession::listInto(const QString& folder, const char* command)
{
    // The slash at the end makes libcurl list the folder rather than fetch a file of that name.
    prepare(paths_.url(folder.isEmpty() ? QString() : folder + u'/'));
    if (command)
        curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, command);
    return perform(folder);
}

void CurlSession::dropConnection()
{
    greeted_ = false;
    if (multi_)
        curl_multi_cleanup(multi_);
    multi_ = nullptr;
    if (curl_)
        curl_easy_cleanup(curl_);
    curl_ = curl_easy_init();
    lost_ = false;
}

Result<RemoteListing> CurlSession::list(const QString& folder)
{
    if (auto greeted = greet(); !greeted)
        return failureOf(greeted);
    Result<void> done = listInto(folder, "MLSD");
    bool machineReadable = true;
    // A server without MLSD answers 500 or 502; its LIST has the "ls -l" form.
    if (!done && (lastResponse_ == 500 || lastResponse_ == 502)) {
        done = listInto(folder, nullptr);
        machineReadable = false;
    }
    if (!done) {
        if (isMissingFolder(lastCode_, lastResponse_))
            return RemoteListing{};
        return failureOf(done);
    }
    RemoteListing listing;
    listing.sizes = machineReadable ? parseMlsd(download_, &listing.times)
                                    : parseLongListing(download_, &listing.times);
    return listing;
}

Result<void> CurlSession::makeFolder(const QString& folder)
{
    if (auto greeted = greet(); !greeted)
        return greeted;
    const QByteArray verb = "*MKD ";
    // A level that exists fails harmlessly; one that cannot be made shows at the upload.
    QList<QByteArray> levels = paths_.folderLevels();
    QString path;
    for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) {
        path += path.isEmpty() ? part : u'/' + part;
        levels.append(paths_.commandPath(path));
    }
    QList<QByteArray> commands;
    for (const QByteArray& level : levels) {
        if (!madeFolders_.contains(level))
            commands.append(verb + level);
        madeFolders_.insert(level);
    }
    if (commands.isEmpty())
        return {};
    return runCommands(commands, folder);
}

Result<void> CurlSession::send(const QString& localPath, const QString& name, Progress sentSoFar)
{
    return upload(localPath, name, std::move(sentSoFar), {});
}

Result<void> CurlSession::sendAndRename(const QString& localPath, const QString& temp,
                                        const QString& name, Progress sentSoFar)
{
    // The first file tells the server's clock, which its time is set from: apart, then.
    if (!clockKnown_) {
        if (auto sent = send(localPath, temp, std::move(sentSoFar)); !sent)
            return sent;
        return rename(temp, name);
    }
    return upload(localPath, temp, std::move(sentSoFar), name);
}

Result<void> CurlSession::upload(const QString& localPath, const QString& name, Progress sentSoFar,
                                 const QString& renameTo)
{
    if (auto greeted = greet(); !greeted)
        return greeted;
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return failure(
            curlMessage(CurlFailure{CURLE_READ_ERROR, 0, file.errorString(), true}, name));
    prepare(paths_.url(name));
    bytes_.start(std::move(sentSoFar));
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &readFromFile);
    curl_easy_setopt(curl_, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    uploadSize_ = file.size();
    // Once the server's clock is known, the file's time goes with the upload, on the same
    // request, and so does the rename when one is asked for.
    const QByteArray setTime = pastTimeCommand(name);
    if (!setTime.isEmpty())
        commands_ = curl_slist_append(commands_, setTime.constData());
    if (!renameTo.isEmpty()) {
        commands_ = curl_slist_append(commands_, ("RNFR " + paths_.commandPath(name)).constData());
        commands_ =
            curl_slist_append(commands_, ("RNTO " + paths_.commandPath(renameTo)).constData());
    }
    if (commands_)
        curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, commands_);
    if (Result<void> sent = perform(renameTo.isEmpty() ? name : renameTo); !sent)
        return sent;
    if (!clockKnown_) {
        learnClock(name);
        if (const QByteArray first = pastTimeCommand(name); !first.isEmpty())
            (void)runCommands({first}, name);
    }
    return {};
}

// A minute before the server's now: no later write to the file, in the same second or the
// same minute of an "ls -l" listing, can give it that time again, so a change made on the
// server always shows. MFMT where FEAT offers it, else MDTM with a time (vsftpd); a server
// that takes neither refuses harmlessly and leaves the change to the size.
QByteArray CurlSession::pastTimeCommand(const QString& name) const
{
    if (!clockKnown_)
        return {};
    const QDateTime when = QDateTime::fromSecsSinceEpoch(
        QDateTime::currentSecsSinceEpoch() + clockOffset_ - 60, Qt::UTC);
    const QByteArray stamp = when.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    return QByteArray(mfmt_ ? "*MFMT " : "*MDTM ") + stamp + ' ' + paths_.commandPath(name);
}

// The server's time of the file just written (MDTM), against ours.
void CurlSession::learnClock(const QString& name)
{
    prepare(paths_.url(name));
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_, CURLOPT_FILETIME, 1L);
    if (!perform(name))
        return;
    curl_off_t written = -1;
    curl_easy_getinfo(curl_, CURLINFO_FILETIME_T, &written);
    if (written < 0)
        return;
    clockOffset_ = qint64(written) - QDateTime::currentSecsSinceEpoch();
    clockKnown_ = true;
}

Result<void> CurlSession::rename(const QString& from, const QString& to)
{
    if (auto greeted = greet(); !greeted)
        return greeted;
    return runCommands({"RNFR " + paths_.commandPath(from), "RNTO " + paths_.commandPath(to)}, to);
}

Result<std::optional<qint64>> CurlSession::fileSize(const QString& name)
{
    if (auto greeted = greet(); !greeted)
        return failureOf(greeted);
    prepare(paths_.url(name));
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    if (Result<void> asked = perform(name); !asked) {
        if (lastCode_ == CURLE_REMOTE_FILE_NOT_FOUND)
            return std::optional<qint64>();
        return failureOf(asked);
    }
    curl_off_t size = -1;
    curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    return std::optional<qint64>(qint64(size));
}

Result<std::optional<QByteArray>> CurlSession::fetch(const QString& name, qint64 limit)
{
    if (auto greeted = greet(); !greeted)
        return failureOf(greeted);
    prepare(paths_.url(name));
    curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limit));
    if (Result<void> got = perform(name); !got) {
        if (lastCode_ == CURLE_REMOTE_FILE_NOT_FOUND)
            return std::optional<QByteArray>();
        // Larger than asked for: its first bytes already differ from any small file's.
        if (lastCode_ != CURLE_FILESIZE_EXCEEDED)
            return failureOf(got);
    }
    return std::optional<QByteArray>(download_.left(limit));
}

Result<void> CurlSession::remove(const QString& name)
{
    if (auto greeted = greet(); !greeted)
        return greeted;
    return runCommands({"DELE " + paths_.commandPath(name)}, name);
}

} // namespace pkp
