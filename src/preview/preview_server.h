// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace pkp {

// The open site as a well-configured host serves it, for the desktop's browser: on loopback
// only, on a port the system picks, under a random token of the open project's own that keeps
// other local users and other projects' pages out. Started by the first preview; it answers on
// a thread of its own, so a large file never holds the window, until it is destroyed.
class PreviewServer {
public:
    PreviewServer();
    ~PreviewServer();
    PreviewServer(const PreviewServer&) = delete;
    PreviewServer& operator=(const PreviewServer&) = delete;

    // The address of folder/file; from now on the server shows the site files of `folder` and
    // nothing else. Another folder than the one shown, or the first after forgetSite(), gets a
    // fresh token. Empty when the server cannot start, so the caller opens the file instead.
    QString addressOf(const QString& folder, const QString& file);

    // A small page in the user's runtime folder, readable by the user alone, that sends the
    // browser on to addressOf(folder, file): opened instead of the address, it keeps the token
    // off every command line. Empty when it cannot be written or the server cannot start.
    QString forwardingPageFor(const QString& folder, const QString& file);

    // The project has closed: its folder is no longer served, its token answers nothing, and
    // the forwarding pages go.
    void forgetSite();

    // 0 before the first address or when the server could not start.
    int port() const;
    // Empty while no folder is served.
    QString token() const;

private:
    class Server;
    class Worker;
    struct Shown;
    bool start();
    void removeForwardingPages();

    std::shared_ptr<Shown> shown_;
    std::unique_ptr<Worker> worker_;
    QStringList forwardingPages_;
};

} // namespace pkp
