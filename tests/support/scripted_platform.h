#pragma once

#include "browser.h"
#include "file_dialog.h"
#include "scripted_prompter.h"

#include <QQueue>
#include <QStringList>

#include <functional>
#include <optional>

// Hands out queued file names; nullopt stands for a cancelled dialog.
class QueuedFileChooser : public pkp::FileChooser {
public:
    std::optional<QString> chooseOpen(const pkp::FileRequest& request) override;
    std::optional<QString> chooseSave(const pkp::FileRequest& request) override;

    QQueue<std::optional<QString>> answers;
    struct Shown {
        QString kind; // "open" or "save"
        QString title;
        QString filter; // as the program gives it: "label|pattern|…"
        QString initialName;
        bool confirmOverwrite = false;
    };
    QList<Shown> shown;

private:
    std::optional<QString> next();
};

// Records the files handed to the browser; `succeed` false plays a launcher that fails
// (reported at once, as if it had failed before the call returned).
// With `servedAt` set, pages of the site are opened at servedAt + file, as if served.
class RecordingLauncher : public pkp::BrowserLauncher {
public:
    void launch(const QString& fullPath, std::function<void()> failed) override;
    QString pageAddress(const QString& folder, const QString& file) override;
    QStringList launched;
    bool succeed = true;
    QString servedAt;
};
