// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace pkp {

// What one open or save dialog is asked to show.
struct FileRequest {
    QString title;
    QString filter; // "label|pattern|label|pattern"; the first pair is in effect
    QString initialName;
    bool confirmOverwrite = false; // save only: ask before an existing file is replaced
};

// Shows the real open and save dialogs; tests put a queue of answers in its place.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // nullopt when the user cancelled or no dialog could be shown.
    virtual std::optional<QString> chooseOpen(const FileRequest& request) = 0;
    virtual std::optional<QString> chooseSave(const FileRequest& request) = 0;
};

// The file dialog of one window: it offers the name chosen last as the next initial name.
class FileDialog {
public:
    explicit FileDialog(FileChooser& chooser) : chooser_(&chooser) {}

    // nullopt when cancelled or failed; the remembered name is then unchanged.
    std::optional<QString> open(const QString& title, const QString& filter);
    // A confirmed save makes the chosen file's folder the current directory.
    std::optional<QString> save(const QString& title, const QString& filter, bool confirmOverwrite);

    const QString& lastName() const { return lastName_; }
    void remember(const QString& name) { lastName_ = name; }

private:
    std::optional<QString> chosen(std::optional<QString> answer);

    FileChooser* chooser_;
    QString lastName_;
};

// "label|pattern|…" in the form Qt's dialogs take: "label (pattern);;…".
QString qtFilterFrom(const QString& filter);

} // namespace pkp
