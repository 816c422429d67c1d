// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transfer_record.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace pkp {

class FileChooser;
class Prompter;

// Where to send the site: method, server, account and folder. Holds no logic of its own
// beyond the port that follows the method and the plain-FTP warning.
class DeployDialog : public QDialog {
    Q_OBJECT
public:
    DeployDialog(Prompter& prompter, FileChooser& chooser, QWidget* parent = nullptr);

    void setSettings(const TransferSettings& settings);
    TransferSettings settings() const;
    void setPassword(const QString& password);
    QString password() const;
    // Without a keyring the password cannot be kept: the box is off and cleared.
    void setKeyringAvailable(bool available);
    // Fills in what was kept for a server and folder once they are entered; false: nothing.
    using OptionsLookup = std::function<bool(TransferSettings&)>;
    void setOptionsLookup(OptionsLookup lookup) { lookup_ = std::move(lookup); }

    void accept() override;

private:
    void buildControls();
    void buildMethodChoice();
    void methodChanged(int index);
    void targetChanged();
    QPushButton* addBrowseButton(const char* name, int row, QLineEdit* field, const char* title,
                                 const char* filter);

    Prompter& prompter_;
    FileChooser& chooser_;
    int shownMethod_ = 0;
    QGroupBox* methodGroup_ = nullptr;
    QButtonGroup* method_ = nullptr;
    QLabel* methodCaption_ = nullptr;
    QLineEdit* host_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* keyFile_ = nullptr;
    QLineEdit* caFile_ = nullptr;
    QPushButton* keyBrowse_ = nullptr;
    QPushButton* caBrowse_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLineEdit* publicUrl_ = nullptr;
    QCheckBox* savePassword_ = nullptr;
    QCheckBox* tellCharset_ = nullptr;
    QLabel* ftpWarning_ = nullptr;
    OptionsLookup lookup_;
};

} // namespace pkp
