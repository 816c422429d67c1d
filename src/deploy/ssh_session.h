// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "connection_watch.h"
#include "deploy_types.h"
#include "remote_folder.h"
#include "remote_paths.h"
#include "ssh_messages.h"
#include "transfer_observer.h"

#include <QByteArray>
#include <QSet>

struct ssh_session_struct;
struct sftp_session_struct;

namespace pkp {

// One SFTP session over libssh for a whole transfer, opened at the first request. libssh
// speaks rsa-sha2 for RSA keys and hosts, and replaces a file in one rename where the server
// offers posix-rename@openssh.com.
class SshSession : public RemoteFolder {
public:
    SshSession(const TransferTarget& target, RemotePaths paths, const QString& password,
               TransferObserver& observer, ConnectionWatch& watch);
    ~SshSession() override;
    SshSession(const SshSession&) = delete;
    SshSession& operator=(const SshSession&) = delete;

    Result<RemoteListing> list(const QString& folder) override;
    Result<void> makeFolder(const QString& folder) override;
    Result<void> send(const QString& localPath, const QString& name, Progress sentSoFar) override;
    Result<void> remove(const QString& name) override;
    Result<void> rename(const QString& from, const QString& to) override;
    bool renameReplaces() const override { return atomicRename_; }
    Result<std::optional<qint64>> fileSize(const QString& name) override;
    Result<std::optional<QByteArray>> fetch(const QString& name, qint64 limit) override;
    QString warning() const override { return hostKeyNotKept_; }
    bool connectionLost() const override { return lost_; }
    void dropConnection() override;

private:
    Result<void> open();
    void close();
    Result<void> connect();
    Result<int> openSocket();
    Result<void> checkHostKey();
    Result<void> trustNewKey(const QByteArray& blob);
    Result<void> logIn();
    bool logInWithKey();
    bool logInWithPassword(unsigned methods);
    Result<void> startSftp();
    Result<void> makeLevel(const QByteArray& path, const QString& shown);
    Result<void> writeAll(const QString& localPath, const QString& name, Progress& sentSoFar);
    Result<void> fail(SshStage stage, const QString& name);
    void setPastTime(const QByteArray& path);
    QByteArray pathOf(const QString& relative) const { return paths_.commandPath(relative); }

    TransferTarget target_;
    RemotePaths paths_;
    TransferObserver& observer_;
    ConnectionWatch& watch_;
    int socket_ = -1; // ours until libssh closes it with the session
    QByteArray secret_;
    QByteArray knownHosts_;
    QString keyFile_;
    ssh_session_struct* ssh_ = nullptr;
    sftp_session_struct* sftp_ = nullptr;
    bool ready_ = false;
    bool everReady_ = false; // a session was up once, so a failure now is a lost connection
    bool lost_ = false;
    bool atomicRename_ = false;
    qint64 clockOffset_ = 0; // the server's clock less ours, in seconds
    bool clockKnown_ = false;
    QSet<QByteArray> madeFolders_;
    QString hostKeyNotKept_;
};

} // namespace pkp
