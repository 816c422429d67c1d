// SPDX-License-Identifier: GPL-3.0-or-later
#include "dav_server.h"

#include "test_servers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace pkp::test {

namespace {

// 400 polls of 25 ms give a server 10 seconds to come up.
constexpr int kReadyPolls = 400; // of 25 ms each
// Part of the Digest hash in the users file as well as of both configurations; if they differed,
// Digest logins would fail.
constexpr const char* kRealm = "site";
constexpr const char* kNginx = "/usr/sbin/nginx";
constexpr const char* kNginxDav = "/usr/lib/nginx/modules/ngx_http_dav_ext_module.so";
constexpr const char* kApache = "/usr/sbin/apache2";

// For "dav" this gives "LoadModule dav_module /usr/lib/apache2/modules/mod_dav.so".
QByteArray apacheModule(const char* name)
{
    return QByteArray("LoadModule ") + name + "_module /usr/lib/apache2/modules/mod_" + name +
           ".so\n";
}

} // namespace

DavServer::DavServer(QString root, Options options) : root_(std::move(root)), options_(options) {}

DavServer::~DavServer()
{
    // Runs before the members are destroyed, so the server is gone before dir_ is.
    stop();
}

bool DavServer::available(Kind kind)
{
    // nginx needs the extra module too, because its built-in WebDAV support has no PROPFIND.
    if (kind == Kind::Nginx)
        return QFile::exists(QLatin1String(kNginx)) && QFile::exists(QLatin1String(kNginxDav));
    return QFile::exists(QLatin1String(kApache));
}

// Both configurations write their errors to this name in dir_. A log that cannot be opened reads
// as empty, the same as one without entries.
QString DavServer::log() const
{
    QFile file(dir_.filePath(QStringLiteral("error.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList DavServer::requests() const
{
    QFile file(dir_.filePath(QStringLiteral("access.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A line looks like "PUT 201". Skipping empty parts drops the piece after the last newline, so
    // the list has one entry per request.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Both servers read "{SHA}" lines for Basic; Digest wants user:realm:MD5(user:realm:password).
bool DavServer::writeUsers()
{
    QFile users(dir_.filePath(QStringLiteral("users")));
    if (!users.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray name = user().toUtf8();
    const QByteArray secret = password().toUtf8();
    QByteArray line;
    // The Digest line ends in 32 hex digits and the Basic line in 28 base64 characters. The realm
    // is hashed in for Digest, so changing it means writing this file again.
    if (options_.digest)
        line = name + ':' + kRealm + ':' +
               QCryptographicHash::hash(name + ':' + kRealm + ':' + secret, QCryptographicHash::Md5)
                   .toHex();
    else
        line =
            name + ":{SHA}" + QCryptographicHash::hash(secret, QCryptographicHash::Sha1).toBase64();
    return users.write(line + '\n') > 0;
}

// Builds the text anew from port_ and the options. Apart from the modules and the served root, its
// paths lie in dir_, so each server has its own logs, lock and users file.
QByteArray DavServer::apacheConfig() const
{
    const QByteArray here = dir_.path().toUtf8();
    // The access log holds only the method and the final status, the form that requests() returns.
    QByteArray text = "ServerRoot " + here + "\nListen 127.0.0.1:" + QByteArray::number(port_) +
                      "\nServerName 127.0.0.1\nPidFile " + here + "/httpd.pid\n" +
                      "DefaultRuntimeDir " + here + "\nErrorLog " + here + "/error.log\n" +
                      "LogLevel warn\nLogFormat \"%m %>s\" short\nCustomLog " + here +
                      "/access.log short\n";
    for (const char* module : {"mpm_event", "authz_core", "authn_core", "authn_file", "authz_user",
                               "auth_basic", "auth_digest", "mime", "dav", "dav_fs"})
        text += apacheModule(module);
    if (options_.tls)
        text += apacheModule("socache_shmcb") + apacheModule("ssl") +
                "SSLEngine on\nSSLCertificateFile " + here + "/server.pem\n" +
                "SSLCertificateKeyFile " + here + "/server.key\n";
    // Apache does not serve requests as root, so it needs an ordinary account to change to.
    // Started by an ordinary user it cannot change accounts, and the lines are left out.
    if (::geteuid() == 0)
        text += "User nobody\nGroup nogroup\n";
    // With /dev/null no system list of types is read and .htm is the one type set. The lock
    // database lies in the folder that start() opens to everybody.
    text += "TypesConfig /dev/null\nAddType text/html .htm\nDavLockDB " + here + "/lock/db\n";
    text += "DocumentRoot " + root_.toUtf8() + "\n<Directory " + root_.toUtf8() + ">\n" +
            "  Dav On\n  AllowOverride None\n  AuthName " + kRealm + '\n';
    text += options_.digest ? "  AuthType Digest\n  AuthDigestProvider file\n"
                            : "  AuthType Basic\n  AuthBasicProvider file\n";
    text += "  AuthUserFile " + here + "/users\n";
    // Reading still needs a login, while other methods, such as PUT or DELETE, are refused even
    // with the right password.
    if (options_.readOnly)
        text += "  <Limit GET HEAD OPTIONS PROPFIND>\n    Require valid-user\n  </Limit>\n"
                "  <LimitExcept GET HEAD OPTIONS PROPFIND>\n    Require all denied\n"
                "  </LimitExcept>\n";
    else
        text += "  Require valid-user\n";
    return text + "</Directory>\n";
}

QByteArray DavServer::nginxConfig() const
{
    const QByteArray here = dir_.path().toUtf8();
    // "daemon off" keeps nginx in the foreground, so process_ stays the running server.
    // load_module has to stand before the events block, or nginx rejects the configuration.
    QByteArray text = "daemon off;\nworker_processes 1;\npid " + here + "/nginx.pid;\n" +
                      "error_log " + here + "/error.log warn;\nload_module " + kNginxDav + ";\n";
    if (::geteuid() == 0)
        text += "user nobody nogroup;\n";
    text += "events { worker_connections 64; }\nhttp {\n"
            "  log_format short '$request_method $status';\n  access_log " +
            here + "/access.log short;\n";
    // The built-in places for these may be closed to an ordinary user, so each is moved into dir_,
    // for example "client_body_temp_path" followed by its folder.
    for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        text += QByteArray("  ") + temp + "_temp_path " + here + '/' + temp + ";\n";
    text += "  types { text/html htm; }\n  server {\n    listen 127.0.0.1:" +
            QByteArray::number(port_) + (options_.tls ? " ssl" : "") + ";\n";
    if (options_.tls)
        text += "    ssl_certificate " + here + "/server.pem;\n    ssl_certificate_key " + here +
                "/server.key;\n";
    // A body size of 0 lifts nginx's limit of 1 MB, which would otherwise refuse larger uploads.
    text += "    root " + root_.toUtf8() + ";\n    client_max_body_size 0;\n    location / {\n" +
            "      dav_methods PUT DELETE MKCOL COPY MOVE;\n" +
            "      dav_ext_methods PROPFIND OPTIONS;\n" +
            "      dav_access user:rw group:rw all:r;\n" + "      auth_basic " + kRealm + ";\n" +
            "      auth_basic_user_file " + here + "/users;\n";
    // In nginx, allowing GET allows HEAD as well, so this matches the reading methods of the
    // Apache version.
    if (options_.readOnly)
        text += "      limit_except GET PROPFIND OPTIONS { deny all; }\n";
    return text + "    }\n  }\n}\n";
}

// Prepares the users, lock folder and certificate, then launches. Port 0 leaves the choice to
// startListening(); a port above 0 asks for that one, as AnyServer::restart() does.
bool DavServer::start(int port)
{
    if (!dir_.isValid() || !openToAll(dir_.path()) || !writeUsers())
        return false;
    // Apache's workers keep their lock database there, under their own account.
    const QString locks = dir_.filePath(QStringLiteral("lock"));
    // The mode is set separately because the one mkpath() gives is cut down by the umask.
    if (!QDir().mkpath(locks) || ::chmod(QFile::encodeName(locks).constData(), 0777) != 0)
        return false;
    // Made once and kept for later starts, so a client holding caFile() still accepts the server
    // after a restart.
    if (options_.tls && !QFile::exists(caFile()) && !makeCertificate(dir_))
        return false;
    const bool nginx = options_.kind == Kind::Nginx;
    const QString config =
        dir_.filePath(nginx ? QStringLiteral("nginx.conf") : QStringLiteral("httpd.conf"));
    port_ = port;
    // The configuration is written inside the callback, so it takes the value port_ has at the
    // moment of launching and not an earlier one.
    return startListening(
        nginx ? "nginx" : "apache2", process_, port_, port > 0, kReadyPolls, [&](QProcess& p) {
            QFile file(config);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(nginx ? nginxConfig() : apacheConfig()) < 0)
                return false;
            // Closing flushes the text to disk before the server starts to read it.
            file.close();
            p.setStandardOutputFile(QProcess::nullDevice());
            p.setStandardErrorFile(dir_.filePath(QStringLiteral("stderr.log")));
            // "-e" sends messages from before the configuration is read to error.log too, where
            // log() finds them. For Apache, "-DFOREGROUND" does what "daemon off" does for nginx.
            if (nginx)
                p.start(QLatin1String(kNginx),
                        {QStringLiteral("-p"), dir_.path(), QStringLiteral("-c"), config,
                         QStringLiteral("-e"), dir_.filePath(QStringLiteral("error.log"))});
            else
                p.start(QLatin1String(kApache),
                        {QStringLiteral("-f"), config, QStringLiteral("-DFOREGROUND")});
            return true;
        });
}

void DavServer::stop()
{
    // Both servers fork workers, so the whole process group is ended and not only the parent. The
    // files in dir_ and port_ stay for another start.
    killGroup(process_);
}

} // namespace pkp::test
