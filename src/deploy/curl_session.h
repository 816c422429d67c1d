// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "connection_watch.h"
#include "curl_hooks.h"
#include "deploy_types.h"
#include "remote_folder.h"
#include "remote_paths.h"
#include "result.h"
#include "transfer_observer.h"

#include <QHash>
#include <QSet>

#include <array>
#include <functional>

typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace pkp {

// One FTP or FTPS connection for a whole transfer; libcurl keeps it open between calls.
// Every call reports the server's refusal as the user's message, never as success.
class CurlSession : public RemoteFolder {
public:
    CurlSession(const TransferTarget& target, RemotePaths paths, const QString& password,
                TransferObserver& observer, ConnectionWatch& watch);
    ~CurlSession() override;
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    Result<RemoteListing> list(const QString& folder) override;
    Result<void> makeFolder(const QString& folder) override;
    Result<void> send(const QString& localPath, const QString& name, Progress sentSoFar) override;
    // STOR, then RNFR and RNTO on the same request once the file is all there.
    Result<void> sendAndRename(const QString& localPath, const QString& temp, const QString& name,
                               Progress sentSoFar) override;
    Result<void> remove(const QString& name) override;
    Result<void> rename(const QString& from, const QString& to) override;
    // Asked of the file itself (FTP SIZE): FTP listings may leave hidden names out.
    Result<std::optional<qint64>> fileSize(const QString& name) override;
    Result<std::optional<QByteArray>> fetch(const QString& name, qint64 limit) override;
    // RNTO replaces the file at its target.
    bool renameReplaces() const override { return true; }
    // After OPTS UTF8 ON, where the server's FEAT offers UTF8.
    bool takesUtf8Names() const override { return utf8_; }
    bool connectionLost() const override { return lost_; }
    void dropConnection() override;

private:
    friend struct CurlCallbacks;
    void prepare(const QByteArray& url);
    void setFtpOptions();
    Result<void> greet();
    Result<void> upload(const QString& localPath, const QString& name, Progress sentSoFar,
                        const QString& renameTo);
    QByteArray pastTimeCommand(const QString& name) const;
    void learnClock(const QString& name);
    Result<void> perform(const QString& name);
    int run();
    Result<void> runCommands(const QList<QByteArray>& commands, const QString& name);
    Result<void> listInto(const QString& folder, const char* command);

    TransferTarget target_;
    RemotePaths paths_;
    TransferObserver& observer_;
    ConnectionWatch& watch_;
    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr; // holds the open connection between requests
    curl_slist* commands_ = nullptr;
    std::array<char, 256> errorText_{};
    QByteArray download_;
    QByteArray user_;
    QByteArray secret_;
    QByteArray caFile_;
    RequestBytes bytes_;
    int lastCode_ = 0;
    long lastResponse_ = 0;
    bool connected_ = false;
    bool lost_ = false;
    bool cancellable_ = true; // commands are short and always run to their end
    qint64 uploadSize_ = 0;
    bool tls13Only_ = false; // the server refused TLS 1.2
    bool greeting_ = false;  // the running request asks FEAT, on a new connection
    bool greeted_ = false;
    bool utf8_ = false;
    bool mfmt_ = false;      // FEAT offers MFMT to set a file's time
    qint64 clockOffset_ = 0; // the server's clock less ours, in seconds
    bool clockKnown_ = false;
    QByteArray replies_;           // the server's replies to the greeting
    QSet<QByteArray> madeFolders_; // asked for once per session
};

} // namespace pkp
