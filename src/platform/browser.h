#pragma once

#include <QString>

#include <functional>

namespace pkp {

class Prompter;

// Hands a file to the program the desktop associates with its type, without waiting for it.
class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // Returns at once; `failed` runs later, on this thread, when no program opened the file.
    virtual void launch(const QString& fullPath, std::function<void()> failed) = 0;
};

// xdg-open, watched for its exit code while the window goes on.
class DesktopLauncher : public BrowserLauncher {
public:
    void launch(const QString& fullPath, std::function<void()> failed) override;
};

// folder + file, with one separator between them whether or not folder ends with one.
QString joinFolderAndFile(const QString& folder, const QString& file);

// Opens folder/file in the browser; a missing file or handler gets the two warnings, the
// latter when the launcher has failed, so `prompter` must outlive the launch.
void openWithBrowser(Prompter& prompter, BrowserLauncher& launcher, const QString& folder,
                     const QString& file);

} // namespace pkp
