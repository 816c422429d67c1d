#pragma once

#include "browser.h"
#include "file_dialog.h"
#include "prompter.h"

#include <QQueue>
#include <QStringList>

#include <functional>
#include <optional>

// Records every message box and answers questions from a queue (Yes when it runs dry,
// which a test then sees as an unexpected prompt in `prompts`).
class ScriptedPrompter : public pkp::Prompter {
public:
    void showWarning(const QString& prompt) override;
    pkp::Answer askYesNo(const QString& prompt) override;
    pkp::Answer askYesNoCancel(const QString& prompt) override;

    void queueAnswers(std::initializer_list<pkp::Answer> answers);
    QStringList takePrompts(); // the prompts so far, emptied

    QStringList prompts; // "W:" for warnings, "Q:" for questions, then the text
    QQueue<pkp::Answer> answers;
    // Runs at each prompt, after it was recorded (for tests that act while a box is up).
    std::function<void(const QString&)> onPrompt;

private:
    pkp::Answer nextAnswer();
};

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
