// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "connection_watch.h"
#include "curl_hooks.h"
#include "deploy_types.h"
#include "remote_folder.h"
#include "remote_paths.h"
#include "result.h"
#include "transfer_observer.h"
#include "webdav_status.h"

#include <QSet>

#include <array>

typedef void CURL;
struct curl_slist;

namespace pkp {

// One WebDAV connection (https or http) for a whole transfer, kept open between requests:
// PUT under the temporary name, MOVE over the file in one step, MKCOL, PROPFIND, DELETE.
// Every call reports the server's refusal as the user's message, never as success.
class WebDavSession : public RemoteFolder {
public:
    WebDavSession(const TransferTarget& target, RemotePaths paths, const QString& password,
                  TransferObserver& observer, ConnectionWatch& watch);
    ~WebDavSession() override;
    WebDavSession(const WebDavSession&) = delete;
    WebDavSession& operator=(const WebDavSession&) = delete;

    Result<RemoteListing> list(const QString& folder) override;
    Result<void> makeFolder(const QString& folder) override;
    Result<void> send(const QString& localPath, const QString& name, Progress sentSoFar) override;
    Result<void> remove(const QString& name) override;
    Result<void> rename(const QString& from, const QString& to) override;
    // Asked of the file itself (PROPFIND, Depth 0).
    Result<std::optional<qint64>> fileSize(const QString& name) override;
    // GET, at most `limit` bytes of it.
    Result<std::optional<QByteArray>> fetch(const QString& name, qint64 limit) override;
    // MOVE with "Overwrite: T" replaces the file at its target.
    bool renameReplaces() const override { return true; }
    bool connectionLost() const override { return lost_; }
    void dropConnection() override;

private:
    friend struct DavCallbacks;
    void open();
    void prepare(const QByteArray& url, const char* verb, QList<QByteArray> headers = {});
    Result<void> perform(DavStep step, const QString& name);
    Result<void> propfind(const QByteArray& url, const char* depth, const QString& name);
    Result<void> makeOneFolder(const QByteArray& url, bool last, const QString& name);
    QByteArray url(const QString& name) const;

    TransferTarget target_;
    RemotePaths paths_;
    TransferObserver& observer_;
    ConnectionWatch& watch_;
    CURL* curl_ = nullptr;
    curl_slist* headers_ = nullptr;
    std::array<char, 256> errorText_{};
    QByteArray download_;
    QByteArray user_;
    QByteArray secret_;
    QByteArray caFile_;
    QByteArray listingRequest_;
    RequestBytes bytes_;
    long status_ = 0;
    int code_ = 0;
    bool connected_ = false;
    bool lost_ = false;
    QSet<QByteArray> madeFolders_; // asked for once per session
};

} // namespace pkp
