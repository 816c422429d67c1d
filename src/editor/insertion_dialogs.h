// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "markup_fragments.h"
#include "picture_import.h"

#include "project_types.h"

#include <QDialog>

#include <optional>
#include <span>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace pkp {

class FileDialog;
class PictureWork;
class Prompter;

// The common shape of frm_Link, frm_Word and frm_Image: "O K" (default, disabled until the
// contents allow it) and "Cancel" (Esc). Closing through "O K" hands the focus to the page
// text box and makes the fragment the dialog's insertion; any other close leaves none.
class InsertionDialog : public QDialog {
    Q_OBJECT
public:
    // The fragment to insert after the dialog was closed through "O K".
    const std::optional<QString>& insertion() const { return insertion_; }

    void done(int result) override;

protected:
    InsertionDialog(const char* objectName, QWidget* focusTarget, QWidget* parent);

    QGroupBox* addFrame(const char* caption, int left, int top, int width, int height);
    QLineEdit* addLineEdit(QWidget* parent, const char* objectName, const char* accessibleName,
                           int left, int top, int width);
    QCheckBox* addCheckBox(const char* objectName, const char* caption, int left);
    void addButtons(int okLeft, int cancelLeft, int top);
    void setOkEnabled(bool enabled);

    virtual QString fragment() const = 0;
    // False keeps the dialog open (after its own message).
    virtual bool mayClose() { return true; }

private:
    void confirm();

    QWidget* focusTarget_;
    QPushButton* ok_ = nullptr;
    std::optional<QString> insertion_;
};

class LinkDialog : public InsertionDialog {
    Q_OBJECT
public:
    explicit LinkDialog(QWidget* focusTarget, QWidget* parent = nullptr);

    // The site's pages to choose from: a choice fills the address and the name.
    void setSitePages(std::span<const PageRow> pages);

protected:
    QString fragment() const override;

private:
    void choosePage(int index);

    QLineEdit* name_;
    QLineEdit* url_;
    QComboBox* pages_;
};

class WordDialog : public InsertionDialog {
    Q_OBJECT
public:
    explicit WordDialog(QWidget* focusTarget, QWidget* parent = nullptr);

protected:
    QString fragment() const override;

private:
    Emphasis emphasis() const;
    void updateOk();

    QLineEdit* word_;
    QCheckBox* bold_;
    QCheckBox* red_;
    QCheckBox* blink_;
    QCheckBox* center_;
};

class ImageDialog : public InsertionDialog {
    Q_OBJECT
public:
    ImageDialog(Prompter& prompter, QWidget* focusTarget, QWidget* parent = nullptr);

    // "参照..." picks a picture through `dialog` and names it as seen from `siteFolder`; one
    // from outside is copied in on "O K", never when the dialog is cancelled. Without a picker
    // the button does nothing. A typed name is looked for in `siteFolder` too.
    void setPicker(FileDialog& dialog, const QString& siteFolder);

    // How a picture from outside is copied in (大きな写真を縮める, 長辺), shown in the boxes;
    // the copy runs on `work`, the window going on meanwhile.
    void setPictureCopying(const PictureCopying& copying, PictureWork& work);
    PictureCopying pictureCopying() const;

    void done(int result) override; // not while a copy is under way

protected:
    QString fragment() const override;
    bool mayClose() override;

private:
    void addCopyingControls();
    void showCopying();
    void pickPicture();
    Result<QString> copyIn(const QString& file);
    // The name to insert for what was typed or picked, after asking where it is not in the
    // site; nothing when the dialog is to stay open.
    std::optional<QString> settledName();

    Prompter& prompter_;
    QLineEdit* image_;
    FileDialog* picker_ = nullptr;
    QString siteFolder_;
    QString picked_;     // a picture from outside, copied in on "O K"
    QString pickedName_; // the name it was shown under
    QString name_;       // the name the fragment holds
    QCheckBox* shrink_;
    QSpinBox* longSide_;
    QLineEdit* alt_;
    QLabel* note_;
    PictureWork* work_ = nullptr;
    bool copying_ = false;
};

} // namespace pkp
