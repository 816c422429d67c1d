// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote_paths.h"

#include "deploy_messages.h"
#include "site_files.h"

#include <QUrl>

#include <algorithm>

namespace pkp {

namespace {

// Checks the host and folder of a transfer target and derives the prefixes that URLs and command
// paths are built from. RemotePaths::of does the checking once; the other methods only join the
// parts it stored, so they have no failure to report. URL and command prefixes are kept apart
// because one folder is spelled differently in each, depending on the protocol.
bool isIpv6Literal(const QString& host)
{
    // Without a colon, a name made of hex letters and dots, such as "abc.de", would pass the loop
    // below as an address.
    if (!host.contains(u':'))
        return false;
    for (QChar c : host) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') ||
                        (u >= 'A' && u <= 'F') || u == ':' || u == '.';
        if (!ok)
            return false;
    }
    return true;
}

bool isPlainHost(const QString& host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    if (isIpv6Literal(host))
        return true;
    // The characters allowed leave out '/', '@', ':' and '%', so a host name cannot bring a path,
    // a user or a port of its own into the URL.
    for (QChar c : host) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '-' || u == '.';
        if (!ok)
            return false;
    }
    return !host.startsWith(u'-') && !host.startsWith(u'.');
}

QByteArray hostInUrl(const QString& host)
{
    // The brackets keep the address's own colons apart from the one before the port.
    if (isIpv6Literal(host))
        return "[" + host.toLatin1() + "]";
    return host.toLatin1();
}

const char* scheme(TransferMethod method)
{
    switch (method) {
    case TransferMethod::Sftp:
        return "sftp";
    case TransferMethod::WebDav:
        return "https";
    case TransferMethod::WebDavHttp:
        return "http";
    default:
        return "ftp";
    }
}

} // namespace

Result<RemotePaths> RemotePaths::of(const TransferTarget& target)
{
    // A Japanese domain name travels in its ASCII form.
    QString host = target.host.trimmed();
    // toAce() gives an empty string for a name it cannot convert, and isPlainHost then refuses it.
    if (std::any_of(host.cbegin(), host.cend(), [](QChar c) { return c.unicode() > 0x7f; }))
        host = QString::fromLatin1(QUrl::toAce(host));
    if (!isPlainHost(host) || target.port < 1 || target.port > 65535)
        return failure(QString::fromUtf8(msg::kBadHost));
    QString folder = target.folder.trimmed();
    // Has to be read before the leading slashes are stripped, as nothing else remembers them.
    const bool absolute = folder.startsWith(u'/');
    // "~/www" becomes "/www" and loses its slash in the next loop; `absolute` is already false, so
    // it still counts from the login folder.
    if (folder.startsWith(QLatin1String("~/")) || folder == QLatin1String("~"))
        folder = folder.mid(1);
    while (folder.startsWith(u'/'))
        folder.remove(0, 1);
    while (folder.endsWith(u'/'))
        folder.chop(1);
    if (!folder.isEmpty() && !isRemoteSafeName(folder))
        return failure(QString::fromUtf8(msg::kBadFolder));

    RemotePaths paths;
    paths.sftp_ = target.method == TransferMethod::Sftp;
    paths.host_ = host;
    paths.origin_ = QByteArray(scheme(target.method)) + "://" + hostInUrl(host) + ':' +
                    QByteArray::number(target.port);
    // Either empty or ending in "/", so a relative name can be appended directly.
    const QByteArray inner = folder.isEmpty() ? QByteArray() : folder.toLatin1() + '/';
    if (isWebDav(target.method)) {
        // A web server has no login folder: every path starts at its root.
        paths.urlBase_ = "/" + inner;
        paths.pathBase_ = paths.urlBase_;
        paths.pathPrefix_ = "/";
    } else if (paths.sftp_) {
        // A URL reads "/~/" as the login folder; SFTP itself starts relative paths there.
        paths.urlBase_ = (absolute ? QByteArray("/") : QByteArray("/~/")) + inner;
        paths.pathBase_ = (absolute ? QByteArray("/") : QByteArray()) + inner;
        paths.pathPrefix_ = absolute ? QByteArray("/") : QByteArray();
    } else {
        // Without CWD, "%2F" starts an absolute path and anything else the login folder.
        paths.urlBase_ = (absolute ? QByteArray("/%2F") : QByteArray("/")) + inner;
        // For FTP, "/www" gives "/%2Fwww/" in URLs and "/www/" in commands, while "www" gives
        // "/www/" and "www/".
        paths.pathBase_ = (absolute ? QByteArray("/") : QByteArray()) + inner;
        paths.pathPrefix_ = absolute ? QByteArray("/") : QByteArray();
    }
    // Splitting an empty folder would yield one empty segment, which folderLevels() would then
    // return as a level.
    if (!folder.isEmpty())
        paths.segments_ = folder.toLatin1().split('/');
    return paths;
}

QByteArray RemotePaths::url(const QString& relative) const
{
    // The name's UTF-8 bytes, escaped: a blank or a Japanese letter cannot stand in a URL.
    return origin_ + urlBase_ + QUrl::toPercentEncoding(relative, "/");
}

QByteArray RemotePaths::loginUrl() const
{
    return origin_ + (sftp_ ? QByteArray("/~/") : QByteArray("/"));
}

QByteArray RemotePaths::commandPath(const QString& relative) const
{
    // No escaping here, unlike url(): a command carries the name's bytes as they are.
    return pathBase_ + relative.toUtf8();
}

QList<QByteArray> RemotePaths::folderLevels() const
{
    // An absolute "www/site" gives "/www" and then "/www/site"; parents come before children, so
    // the levels can be created in this order.
    QList<QByteArray> levels;
    QByteArray path = pathPrefix_;
    for (qsizetype i = 0; i < segments_.size(); ++i) {
        // The first segment gets no slash, because the prefix is either empty or already ends in
        // one.
        path += (i ? QByteArray("/") : QByteArray()) + segments_[i];
        levels.append(path);
    }
    return levels;
}

} // namespace pkp
