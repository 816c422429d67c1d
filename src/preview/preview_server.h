// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

namespace pkp {

// The open site as a well-configured host serves it, for the desktop's browser: on loopback
// only, on a port the system picks, under a random token that keeps other local users out.
// Started by the first preview; serves until it is destroyed, on the thread that made it.
class PreviewServer {
public:
    PreviewServer();
    ~PreviewServer();
    PreviewServer(const PreviewServer&) = delete;
    PreviewServer& operator=(const PreviewServer&) = delete;

    // The address of folder/file; from now on the server shows `folder` and nothing else.
    // Empty when the server cannot start, so the caller opens the file instead.
    QString addressOf(const QString& folder, const QString& file);

    // 0 before the first address or when the server could not start.
    int port() const;
    QString token() const;

private:
    class Server;
    bool start();

    std::unique_ptr<Server> server_;
};

} // namespace pkp
