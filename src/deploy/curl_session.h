#pragma once

#include "deploy_types.h"
#include "remote_paths.h"
#include "result.h"
#include "transfer_observer.h"

#include <QElapsedTimer>
#include <QHash>

#include <array>
#include <functional>

typedef void CURL;
struct curl_slist;

namespace pkp {

// A folder's files on the server, by name; `present` is false for a folder not there yet.
struct RemoteListing {
    bool present = true;
    QHash<QString, qint64> sizes;
};

// One connection to the server for a whole transfer; libcurl keeps it open between calls.
// Every call reports the server's refusal as the user's message, never as success.
class CurlSession {
public:
    CurlSession(const TransferTarget& target, RemotePaths paths, const QString& password,
                TransferObserver& observer);
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    // `folder` is "" for the site's folder or a folder below it.
    Result<RemoteListing> list(const QString& folder);
    // Creates the folder and those above it that are missing.
    Result<void> makeFolder(const QString& folder);
    // Sends under a temporary name, then renames over the old file, which `replacing` says
    // the server holds. `sentSoFar` hears the bytes of this file as they go.
    Result<void> send(const QString& localPath, const QString& name, bool replacing,
                      std::function<void(qint64)> sentSoFar = {});
    Result<void> remove(const QString& name);

    enum class HostKey { Unchecked, Trusted, Declined, Changed };
    // Why a key the user trusted could not be kept in known_hosts; empty when it was.
    const QString& hostKeyNotKept() const { return hostKeyNotKept_; }

private:
    friend struct CurlCallbacks;
    void prepare(const QByteArray& url);
    void setSftpOptions();
    void setFtpOptions();
    Result<void> perform(const QString& name);
    Result<void> runCommands(const QList<QByteArray>& commands, const QString& name);
    Result<void> listInto(const QString& folder, const char* command);

    TransferTarget target_;
    RemotePaths paths_;
    TransferObserver& observer_;
    CURL* curl_ = nullptr;
    curl_slist* commands_ = nullptr;
    std::array<char, 256> errorText_{};
    QByteArray download_;
    QByteArray user_;
    QByteArray secret_;
    QByteArray knownHosts_;
    QByteArray keyFile_;
    QByteArray caFile_;
    std::function<void(qint64)> sentSoFar_;
    qint64 reported_ = 0;
    qint64 moved_ = 0; // bytes of the running request, to see a stalled connection
    QElapsedTimer sinceMoved_;
    bool stalled_ = false;
    int lastCode_ = 0;
    long lastResponse_ = 0;
    HostKey hostKey_ = HostKey::Unchecked;
    QString hostKeyNotKept_;
    bool connected_ = false;
};

} // namespace pkp
