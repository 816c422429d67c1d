#pragma once

#include <QString>

#include <optional>

namespace pkp {

// Shows the real open and save dialogs; tests put a queue of answers in its place.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // nullopt when the user cancelled or no dialog could be shown.
    virtual std::optional<QString> chooseOpen(const QString& title, const QString& filter,
                                              const QString& initialName) = 0;
    virtual std::optional<QString> chooseSave(const QString& title, const QString& filter,
                                              const QString& initialName,
                                              bool confirmOverwrite) = 0;
};

// The file dialog of one window: the caller sets its fields, shows it, and reads fileName.
// fileName keeps its value between uses on the same window.
class CommonDialog {
public:
    static constexpr int kHideReadOnly = 4;
    static constexpr int kOverwritePrompt = 2;

    explicit CommonDialog(FileChooser& chooser) : chooser_(&chooser) {}

    QString dialogTitle;
    QString filter; // "label|pattern|label|pattern"; the first pair is in effect
    int flags = 0;
    bool cancelError = false;
    QString fileName;

    // False when the dialog was cancelled or failed; fileName is then unchanged.
    bool showOpen();
    // A confirmed save makes the chosen file's folder the current directory.
    bool showSave();

private:
    FileChooser* chooser_;
};

// "label|pattern|…" in the form Qt's dialogs take: "label (pattern);;…".
QString qtFilterFrom(const QString& filter);

} // namespace pkp
