// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_server.h"

#include "test_servers.h"

#include <QFile>

#include <unistd.h>

namespace pkp::test {

namespace {

// Runs an Apache httpd for tests with its configuration, logs, pid file and certificate in one
// temporary folder. start() opens that folder to other accounts, makes a certificate when TLS is
// on, then passes startListening a callback that writes httpd.conf for the current port_ and
// launches the server. writeConfig() joins fixed lines, tlsLines() and the caller's hostLines_ and
// overrides_. url() builds on port_, so it is of use only after a start.
constexpr int kReadyPolls = 400; // of 25 ms each

QByteArray modulePath(const char* name)
{
    return QByteArray("/usr/lib/apache2/modules/mod_") + name + ".so";
}

} // namespace

WebServer::WebServer(QString root, QByteArray hostLines, bool tls, QByteArray overrides)
    : root_(std::move(root)), hostLines_(std::move(hostLines)), tls_(tls),
      overrides_(std::move(overrides))
{
}

WebServer::~WebServer()
{
    stop();
}

QString WebServer::url(const QString& path) const
{
    // The path is appended after the arg() calls, so percent escapes in it such as %20 are not
    // taken for placeholders. The base already ends in a slash: pass "a.htm", not "/a.htm".
    return QStringLiteral("%1://127.0.0.1:%2/")
               .arg(tls_ ? QLatin1String("https") : QLatin1String("http"))
               .arg(port_) +
           path;
}

QString WebServer::log() const
{
    QFile file(dir_.filePath(QStringLiteral("error.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WebServer::writeConfig()
{
    QFile config(dir_.filePath(QStringLiteral("httpd.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray here = dir_.path().toUtf8();
    QByteArray text = "ServerRoot " + here + "\nListen 127.0.0.1:" + QByteArray::number(port_) +
                      "\nServerName 127.0.0.1\nPidFile " + here + "/httpd.pid\n" +
                      "DefaultRuntimeDir " + here + "\nErrorLog " + here + "/error.log\n" +
                      "LogLevel warn\n";
    // "mime" becomes "LoadModule mime_module" with the path of mod_mime.so. The later lines depend
    // on these modules: Require needs authz_core, TypesConfig needs mime.
    for (const char* module : {"mpm_event", "authz_core", "mime", "alias"})
        text += QByteArray("LoadModule ") + module + "_module " + modulePath(module) + '\n';
    text += tlsLines();
    // Started by root, the workers take an ordinary account, as on a host.
    if (::geteuid() == 0)
        text += "User nobody\nGroup nogroup\n";
    // Without the system's table an empty one is read and the HTML suffixes are mapped by hand, so
    // pages still go out as text/html.
    text += QFile::exists(QStringLiteral("/etc/mime.types"))
                ? QByteArray("TypesConfig /etc/mime.types\n")
                : QByteArray("TypesConfig /dev/null\nAddType text/html .htm .html\n");
    // Nothing is put between hostLines_ and DocumentRoot, so a caller's lines must end with a line
    // break, as utf8Host() does.
    text += hostLines_ + "DocumentRoot " + root_.toUtf8() + "\n<Directory " + root_.toUtf8() +
            ">\n  AllowOverride " + overrides_ + "\n  Require all granted\n</Directory>\n";
    config.write(text);
    return config.error() == QFileDevice::NoError;
}

QByteArray WebServer::tlsLines() const
{
    if (!tls_)
        return {};
    const QByteArray here = dir_.path().toUtf8();
    // The two file names must match those that makeCertificate() writes.
    return "LoadModule socache_shmcb_module " + modulePath("socache_shmcb") +
           "\nLoadModule ssl_module " + modulePath("ssl") + "\nSSLEngine on\nSSLCertificateFile " +
           here + "/server.pem\nSSLCertificateKeyFile " + here + "/server.key\n";
}

bool WebServer::makeCertificate()
{
    // -nodes leaves the key without a passphrase, which httpd would otherwise ask for at start.
    // The address is also given as subjectAltName, where clients look for the host they connect
    // to.
    return runTool(QStringLiteral("openssl"),
                   {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                    QStringLiteral("-keyout"), dir_.filePath(QStringLiteral("server.key")),
                    QStringLiteral("-out"), dir_.filePath(QStringLiteral("server.pem")),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=IP:127.0.0.1")});
}

bool WebServer::start()
{
    // QTemporaryDir makes a folder that only its owner can enter, while workers started by root
    // run as nobody.
    if (!dir_.isValid() || !openToAll(dir_.path()) || (tls_ && !makeCertificate()))
        return false;
    return startListening("apache2", process_, port_, false, kReadyPolls, [this](QProcess& p) {
        if (!writeConfig())
            return false;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(dir_.filePath(QStringLiteral("stderr.log")));
        // -DFOREGROUND keeps apache2 from detaching, so process_ stays the server itself and
        // stop() can reach it.
        p.start(QStringLiteral("/usr/sbin/apache2"),
                {QStringLiteral("-f"), dir_.filePath(QStringLiteral("httpd.conf")),
                 QStringLiteral("-DFOREGROUND")});
        return true;
    });
}

void WebServer::stop()
{
    // The workers are in the server's own process group.
    killGroup(process_);
}

} // namespace pkp::test
