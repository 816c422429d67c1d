// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deploy_types.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace pkp::test {

// Runs a program to its end; false when it could not start or failed.
bool runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

// OpenSSH's sshd on a loopback port it was seen to bind, as the current user, with a
// generated host key, one authorised user key and internal-sftp. Stopped with its sessions
// when destroyed.
class SshServer {
public:
    // `hostKeyType` as ssh-keygen names it: "ed25519", "rsa", "ecdsa".
    explicit SshServer(QString hostKeyType = QStringLiteral("ed25519"));
    ~SshServer();

    bool start(); // also after stop(): on the same port, with the same keys
    void stop();
    int port() const { return port_; }
    QString userKey() const { return dir_.filePath(QStringLiteral("user_key")); }
    QString otherKey() const { return dir_.filePath(QStringLiteral("other_key")); }
    QString fingerprint() const { return fingerprint_; }
    // Makes one more authorised user key and returns its file; PEM is the older RSA format.
    QString addUserKey(const QString& type, const QString& passphrase = {}, bool pem = false);
    // A known_hosts line for this server's key, or for a key it does not have.
    QByteArray knownHostsLine(bool otherKey = false) const;
    // Makes `file` the known_hosts that holds that line alone.
    bool trustIn(const QString& file, bool otherKey = false) const;
    // A transfer to `folder` on this server, logging in with the user key.
    TransferTarget target(const QString& folder, const QString& knownHosts) const;
    // The account a test logs in with: an ordinary one even when the tests run as root,
    // so that the server's file permissions hold for the session.
    static QString loginUser();
    // Logins the server accepted since it started.
    int logins() const;
    QString log() const;
    qint64 processId() const { return process_ ? process_->processId() : 0; }

private:
    bool generateKeys();
    bool writeConfig();

    QString hostKeyType_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    QString fingerprint_;
};

// pyftpdlib on the loopback port it bound and printed, with TLS on demand from a generated
// private CA.
class FtpServer {
public:
    struct Options {
        bool tls = false;
        bool readOnly = false;
        bool diskFull = false;
        bool tls13Only = false;
        bool noUtf8 = false; // FEAT leaves UTF8 out
    };
    FtpServer(QString root, Options options);
    ~FtpServer();

    bool start(int port = 0); // 0: any free port
    void stop();
    int port() const { return port_; }
    QString caFile() const { return dir_.filePath(QStringLiteral("ca.pem")); }
    int logins() const;
    qint64 processId() const { return process_ ? process_->processId() : 0; }
    static QString user() { return QStringLiteral("site"); }
    static QString password() { return QStringLiteral("pa ss\"word"); }

private:
    QString root_;
    Options options_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

// A private CA (ca.pem) and a server certificate for 127.0.0.1 (server.pem, server.key).
bool makeCertificate(const QTemporaryDir& dir, bool rsa = false);

// Starts a program in a process group of its own; killGroup() ends it with all it forked.
std::unique_ptr<QProcess> newGroupProcess();
void killGroup(std::unique_ptr<QProcess>& process);

// The loopback TCP ports that process `pid`, or one it started, listens on: which server
// holds a port, not just whether something answers there.
QList<int> listeningPorts(qint64 pid);

// Starts a server that is told its port in its configuration and returns once the server
// itself listens there. `launch` writes the configuration for `port` and starts `process`.
// A server that exits without listening (its port was taken between choosing and binding) is
// started again on another port, unless `keepPort` holds it to the one it had; a server that
// runs without listening fails. Every failure is said in a warning.
bool startListening(const char* name, std::unique_ptr<QProcess>& process, int& port, bool keepPort,
                    int polls, const std::function<bool(QProcess&)>& launch);

// Lets every account reach a folder and what lies in it (a QTemporaryDir is its owner's).
bool openToAll(const QString& folder);

// Sends `signal` to the sessions a server forked (not the server itself), or to the server
// and all of them: SIGSTOP stands for a connection that went silent, SIGCONT undoes it.
void signalSessions(qint64 serverPid, int signal);
void signalServer(qint64 serverPid, int signal);

// A loopback port held for as long as this lives, so that no server takes it meanwhile:
// closed (bound without listening: a connection is refused) or silent (listening: a
// connection is taken into the backlog and never answered).
class LoopbackPort {
public:
    enum Mode { Closed, Silent };
    explicit LoopbackPort(Mode mode = Closed);
    ~LoopbackPort();
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace pkp::test
