// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace pkp {

class Prompter;

// Hands a file to the program the desktop associates with its type, without waiting for it.
class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // Returns at once; `failed` runs later, on this thread, when no program opened the file
    // (a path or an address).
    virtual void launch(const QString& fullPath, std::function<void()> failed) = 0;
    // Where the browser finds a page of the open site: the file itself unless it is served.
    virtual QString pageAddress(const QString& folder, const QString& file);
    // The open project has closed: nothing of its folder is served any more.
    virtual void forgetSite() {}
};

// The preview server as the launcher uses it.
struct PageServing {
    // What the browser is opened on for a served page; empty when it cannot be served.
    std::function<QString(const QString& folder, const QString& file)> open;
    // Ends the serving of the project that has closed.
    std::function<void()> forget;
};

// xdg-open, watched for its exit code while the window goes on.
class DesktopLauncher : public BrowserLauncher {
public:
    explicit DesktopLauncher(PageServing serve = {}) : serve_(std::move(serve)) {}
    void launch(const QString& fullPath, std::function<void()> failed) override;
    QString pageAddress(const QString& folder, const QString& file) override;
    void forgetSite() override;

private:
    PageServing serve_;
};

// folder + file, with one separator between them whether or not folder ends with one.
QString joinFolderAndFile(const QString& folder, const QString& file);

// Opens folder/file in the browser; a missing file or handler gets the two warnings, the
// latter when the launcher has failed, so `prompter` must outlive the launch.
void openWithBrowser(Prompter& prompter, BrowserLauncher& launcher, const QString& folder,
                     const QString& file);

// The same for a page of the open site, which the browser may get from the preview server.
void openPageWithBrowser(Prompter& prompter, BrowserLauncher& launcher, const QString& folder,
                         const QString& file);

} // namespace pkp
