// SPDX-License-Identifier: GPL-3.0-or-later
#include "vsftpd_server.h"

#include "test_servers.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace pkp::test {

namespace {

// Runs a vsftpd process for tests out of a temporary folder that holds its configuration, log and
// certificate. start() checks the preconditions, makes a certificate if TLS needs one, and hands
// startListening a callback that writes the configuration for the current port_ and launches the
// program. log() and logins() read back the log file which that configuration names. stop(), which
// the destructor also runs, ends the process.
const QString kProgram = QStringLiteral("/usr/sbin/vsftpd");
const QString kEmptyFolder = QStringLiteral("/var/run/vsftpd/empty");

} // namespace

VsftpdServer::VsftpdServer(QString root, Options options)
    : root_(std::move(root)), options_(options)
{
}

VsftpdServer::~VsftpdServer()
{
    stop();
}

bool VsftpdServer::available()
{
    return ::geteuid() == 0 && QFile::exists(kProgram);
}

bool VsftpdServer::writeConfig()
{
    QFile config(dir_.filePath(QStringLiteral("vsftpd.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text =
        "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" + QByteArray::number(port_) +
        "\nbackground=NO\nanonymous_enable=YES\nlocal_enable=NO\n"
        "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
        "anon_other_write_enable=YES\nanon_umask=022\nftp_username=ftp\n"
        "anon_root=" +
        QFile::encodeName(root_) + "\nsecure_chroot_dir=" + QFile::encodeName(kEmptyFolder) +
        "\nseccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
        "use_localtime=NO\nxferlog_enable=YES\nlog_ftp_protocol=YES\nvsftpd_log_file=" +
        QFile::encodeName(dir_.filePath(QStringLiteral("vsftpd.log"))) + "\n";
    // Both ends of the range are inclusive, hence the - 1: with first = 50000 and passivePorts = 3
    // the server gets 50000 to 50002.
    if (options_.passivePorts > 0) {
        const int first = LoopbackPort().port();
        text += "pasv_min_port=" + QByteArray::number(first) +
                "\npasv_max_port=" + QByteArray::number(first + options_.passivePorts - 1) + "\n";
    }
    if (options_.tls)
        text += "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\n"
                "force_anon_data_ssl=YES\nrequire_ssl_reuse=YES\nrsa_cert_file=" +
                QFile::encodeName(dir_.filePath(QStringLiteral("server.pem"))) +
                "\nrsa_private_key_file=" +
                QFile::encodeName(dir_.filePath(QStringLiteral("server.key"))) + "\n";
    config.write(text);
    return config.error() == QFileDevice::NoError;
}

bool VsftpdServer::start(int port)
{
    // With TLS a certificate is made only while the CA file is absent, so starting the same object
    // again keeps the one its clients already know.
    if (!available() || !dir_.isValid() ||
        (options_.tls && !QFile::exists(caFile()) && !makeCertificate(dir_, true)))
        return false;
    QDir().mkpath(kEmptyFolder);
    port_ = port;
    // writeConfig() reads port_, so it runs inside the callback: with port 0 the number is not
    // settled yet at this point.
    return startListening("vsftpd", process_, port_, port > 0, 200, [this](QProcess& p) {
        if (!writeConfig())
            return false;
        p.start(kProgram, {dir_.filePath(QStringLiteral("vsftpd.conf"))});
        return true;
    });
}

void VsftpdServer::stop()
{
    killGroup(process_);
}

QString VsftpdServer::log() const
{
    QFile file(dir_.filePath(QStringLiteral("vsftpd.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int VsftpdServer::logins() const
{
    // A log that cannot be opened reads as empty and so counts as 0 logins.
    return int(log().count(QLatin1String("OK LOGIN")));
}

} // namespace pkp::test
