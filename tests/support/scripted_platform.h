// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser.h"
#include "file_dialog.h"
#include "scripted_prompter.h"
#include "window_runner.h"

#include <QQueue>
#include <QStringList>

class QDialog;
class QWidget;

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
    void forgetSite() override { ++forgotten; }
    QStringList launched;
    int forgotten = 0; // how often the open site was let go
    bool succeed = true;
    QString servedAt;
};

// Runs the program's modal windows, each with the next queued step acting on it from inside
// its modal loop, once it is up. A window with no step queued runs its own loop untouched.
class ScriptedWindows : public pkp::WindowRunner {
public:
    using Step = std::function<void(QDialog&)>;
    int run(QDialog& window) override;

    void queue(Step step) { steps.enqueue(std::move(step)); }
    // The same, for a window that must be the one named `objectName`.
    void queue(const char* objectName, std::function<void(QWidget*)> step);
    QQueue<Step> steps;
    QStringList ran; // the object names of the windows run, in order
};
