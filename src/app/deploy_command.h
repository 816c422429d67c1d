// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site_transfer.h"
#include "transfer_record.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace pkp {

class FileChooser;
class Prompter;
class SecretStore;
class SettingsStore;
class WindowRunner;

// What the transfer command needs from the main window once the commit has passed.
struct DeployContext {
    Prompter& prompter;
    FileChooser& chooser;
    SecretStore* secrets; // null: no keyring, the password is asked each time
    Publishing publish;
    SettingsStore& settings;
    QWidget* window;
    WindowRunner& windows; // runs the dialog and the progress window
    QString projectPath;
    QString folder; // the project folder, ending with "/"
    QStringList pages;
    // Shows the site check window, when the check before sending found faults.
    std::function<void()> showFindings = {};
    bool keepOutRobots = false; // the site asks search engines to keep out
};

// File > transfer: the dialog, the keyring, the transfer with its progress window, and one
// final message.
class DeployCommand {
public:
    explicit DeployCommand(DeployContext context) : c_(std::move(context)) {}
    void run();

private:
    bool askSettings(TransferSettings& settings, QString& password);
    void keepPassword(const TransferSettings& settings, const QString& password);
    void transfer(const TransferSettings& settings, const QString& password);
    // The site check before sending; false when the user would rather not send now.
    bool mayShipAsChecked();
    QString passwordKey(const TransferTarget& target) const;

    DeployContext c_;
    TransferRecord record_;
};

// The one message that ends a transfer.
QString transferOutcome(const Result<TransferSummary>& result);

} // namespace pkp
