// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_command.h"

#include "deploy_dialog.h"
#include "deploy_job.h"
#include "deploy_messages.h"
#include "deploy_progress.h"
#include "prompter.h"
#include "secret_store.h"
#include "settings_store.h"
#include "site_check_messages.h"
#include "site_inspection.h"
#include "window_runner.h"

namespace pkp {

namespace {

// Runs one transfer of the site, from the kept settings to the closing message. run() opens the
// transfer record, lets the dialog edit its settings, stores them along with the password, has the
// site checked and then hands a request to a DeployJob behind a progress window. The record and
// the keyring are both updated before the check, so what was entered is kept even when the user
// decides not to send. Passwords are filed under a key made from the target's method, user, host
// and port.
const char* schemeName(TransferMethod method)
{
    switch (method) {
    case TransferMethod::Ftps:
        return "ftps";
    case TransferMethod::Ftp:
        return "ftp";
    case TransferMethod::WebDav:
        return "davs";
    case TransferMethod::WebDavHttp:
        return "dav";
    default:
        return "sftp";
    }
}

} // namespace

// Builds the message line by line: the error alone for a failed transfer, otherwise the counts,
// followed by a line for each of skipped files, unsendable names, warning and site check that is
// not empty.
QString transferOutcome(const Result<TransferSummary>& result)
{
    if (!result)
        return result.error();
    QString text;
    // Removals alone count as work done: with 0 files sent and 2 removed, the text gives the 0
    // sent and then the 2 removed.
    if (result->filesSent == 0 && result->filesRemoved == 0) {
        text = QString::fromUtf8(msg::kNothingToSend);
    } else {
        text = QString::fromUtf8(msg::kFilesSent).arg(result->filesSent);
        if (result->filesRemoved > 0)
            text += QString::fromUtf8(msg::kPagesRemoved).arg(result->filesRemoved);
    }
    if (!result->skipped.isEmpty())
        text += QLatin1Char('\n') + QString::fromUtf8(msg::kSkippedOutside)
                                        .arg(result->skipped.join(QString::fromUtf8("、")));
    if (!result->unsendable.isEmpty())
        text += QLatin1Char('\n') + QString::fromUtf8(msg::kSkippedBadName)
                                        .arg(result->unsendable.join(QString::fromUtf8("、")));
    if (!result->warning.isEmpty())
        text += QLatin1Char('\n') + result->warning;
    if (!result->siteCheck.isEmpty())
        text += QLatin1Char('\n') + result->siteCheck;
    return text;
}

QString DeployCommand::passwordKey(const TransferTarget& target) const
{
    return QStringLiteral("%1://%2@%3:%4")
        .arg(QLatin1String(schemeName(target.method)), target.user, target.host)
        .arg(target.port);
}

void DeployCommand::run()
{
    if (auto opened = record_.open(TransferRecord::pathFor(c_.projectPath)); !opened) {
        c_.prompter.showWarning(opened.error());
        return;
    }
    Result<TransferSettings> saved = record_.settings();
    // Settings that cannot be read are replaced by the defaults, so the dialog still opens.
    TransferSettings settings = saved ? saved.value() : TransferSettings{};
    QString password;
    if (!askSettings(settings, password))
        return;
    // A failure to store the settings is told but does not stop the transfer.
    if (auto stored = record_.saveSettings(settings); !stored)
        c_.prompter.showWarning(stored.error());
    // The request made in transfer() names this same record file, so the command closes its own
    // hold on it before the job starts.
    record_.close();
    keepPassword(settings, password);
    if (!mayShipAsChecked())
        return;
    transfer(settings, password);
}

bool DeployCommand::mayShipAsChecked()
{
    // The folder and pages are inspected at each transfer, so faults mended since the last one no
    // longer raise the question.
    const int faults = inspectSite(c_.folder, c_.pages).faultCount();
    if (faults == 0)
        return true;
    const QStringList buttons{QString::fromUtf8(msg::kSendAnyway),
                              QString::fromUtf8(msg::kShowFindings),
                              QString::fromUtf8(msg::kCancelSending)};
    // Sending stays the default: the check never stands in the way unasked.
    const int choice =
        c_.prompter.askChoice(QString::fromUtf8(msg::kAskSendWithFaults).arg(faults), buttons, 0);
    if (choice == 1 && c_.showFindings)
        c_.showFindings();
    // Only the first button sends. Looking at the findings ends this run, and the user starts the
    // transfer again afterwards.
    return choice == 0;
}

bool DeployCommand::askSettings(TransferSettings& settings, QString& password)
{
    DeployDialog dialog(c_.prompter, c_.chooser, c_.window);
    bool keyring = c_.secrets != nullptr;
    QString savedPassword;
    if (keyring && settings.savePassword) {
        // Reading the kept password also tests the keyring: if the read fails, the dialog's box
        // for saving is switched off. When no password was to be kept, nothing is read and having
        // a store is enough.
        Result<QString> read = c_.secrets->read(passwordKey(settings.target));
        keyring = read.ok();
        if (read)
            savedPassword = read.value();
    }
    // Comes before setSettings(), which ticks the box for saving only if it is enabled.
    dialog.setKeyringAvailable(keyring);
    dialog.setOptionsLookup([this](TransferSettings& s) { return record_.readTargetOptions(s); });
    dialog.setSettings(settings);
    dialog.setPassword(savedPassword);
    // Both output arguments are assigned only after acceptance, so a cancelled dialog leaves the
    // caller's values untouched.
    if (c_.windows.run(dialog) != QDialog::Accepted)
        return false;
    settings = dialog.settings();
    password = dialog.password();
    return true;
}

void DeployCommand::keepPassword(const TransferSettings& settings, const QString& password)
{
    if (!c_.secrets)
        return;
    const QString key = passwordKey(settings.target);
    // Unticking the box forgets a password kept earlier.
    Result<void> kept =
        settings.savePassword ? c_.secrets->write(key, password) : c_.secrets->remove(key);
    // Only a failed write is told; a failed removal passes without a message.
    if (!kept && settings.savePassword)
        c_.prompter.showWarning(kept.error());
}

void DeployCommand::transfer(const TransferSettings& settings, const QString& password)
{
    PublishRequest request{c_.folder,
                           c_.pages,
                           settings.target,
                           password,
                           TransferRecord::pathFor(c_.projectPath),
                           settings.tellCharset,
                           settings.publicUrl,
                           c_.keepOutRobots,
                           {}};
    // The known hosts file comes from the program's settings and is set on the request's own copy
    // of the target, so it does not enter the settings stored in the record.
    request.target.knownHostsFile =
        c_.settings.value(QStringLiteral("Transfer"), QStringLiteral("KnownHosts"), QString());
    DeployJob job(c_.publish);
    // The question is set before start(), so that it is in place when the job needs it. Anything
    // but yes refuses the host key.
    job.setHostKeyQuestion([this](const QString& host, const QString& fingerprint) {
        return c_.prompter.askYesNoDefaultNo(
                   QString::fromUtf8(msg::kAskHostKey).arg(host, fingerprint)) == AnswerYes;
    });
    DeployProgress progress(job, c_.window);
    progress.setWindowModality(Qt::WindowModal);
    // The request is moved away here and must not be read afterwards.
    job.start(std::move(request));
    c_.windows.run(progress);
    // The progress window also ends when the program is asked to quit.
    if (job.running())
        job.cancel();
    // The result is read only once the job has ended, whether it finished or was cancelled. The
    // wait also keeps the job from outliving the request's surroundings, since job and progress
    // are local to this call.
    job.wait();
    c_.prompter.showWarning(transferOutcome(job.result()));
}

} // namespace pkp
