#pragma once

#include <QString>

namespace pkp {

class Prompter;

// Hands a file to the program the desktop associates with its type, without waiting for it.
class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // False when no program could be started for the file.
    virtual bool launch(const QString& fullPath) = 0;
};

class DesktopLauncher : public BrowserLauncher {
public:
    bool launch(const QString& fullPath) override;
};

// folder + file, with one separator between them whether or not folder ends with one.
QString joinFolderAndFile(const QString& folder, const QString& file);

// Opens folder/file in the browser; a missing file or handler gets the two warnings.
void openWithBrowser(Prompter& prompter, BrowserLauncher& launcher, const QString& folder,
                     const QString& file);

} // namespace pkp
