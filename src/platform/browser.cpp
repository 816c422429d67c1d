// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser.h"

#include "platform_messages.h"
#include "prompter.h"

#include <QFileInfo>
#include <QProcess>

namespace pkp {

namespace {

constexpr const char* kLauncherProgram = "xdg-open";

void warnNoBrowser(Prompter& prompter)
{
    prompter.showWarning(QString::fromUtf8(msg::kNoBrowser));
    prompter.showWarning(QString::fromUtf8(msg::kSetAssociation));
}

} // namespace

void DesktopLauncher::launch(const QString& fullPath, std::function<void()> failed)
{
    // No parent: the launcher may be the browser itself (xdg-open waits for it in some
    // desktops), and a parent's end would kill it; each process deletes itself when done.
    auto* process = new QProcess;
    // Nobody reads the launcher's output; a full pipe would stop the browser.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         failed();
                         process->deleteLater();
                     });
    // Any exit code but 0 means the file or a program for its type was not found (2, 3)
    // or the desktop's own opener failed to find one (4).
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && exitCode != 0)
                             failed();
                         process->deleteLater();
                     });
    process->start(QString::fromLatin1(kLauncherProgram), {fullPath});
}

QString joinFolderAndFile(const QString& folder, const QString& file)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + file : folder + QLatin1Char('/') + file;
}

QString BrowserLauncher::pageAddress(const QString& folder, const QString& file)
{
    return joinFolderAndFile(folder, file);
}

QString DesktopLauncher::pageAddress(const QString& folder, const QString& file)
{
    const QString served = serve_.open ? serve_.open(folder, file) : QString();
    return served.isEmpty() ? BrowserLauncher::pageAddress(folder, file) : served;
}

void DesktopLauncher::forgetSite()
{
    if (serve_.forget)
        serve_.forget();
}

namespace {

// The launcher cannot always tell a missing file from a missing handler, so look first.
bool presentOrWarned(Prompter& prompter, const QString& fullPath)
{
    if (QFileInfo(fullPath).isFile())
        return true;
    warnNoBrowser(prompter);
    return false;
}

} // namespace

void openWithBrowser(Prompter& prompter, BrowserLauncher& launcher, const QString& folder,
                     const QString& file)
{
    const QString fullPath = joinFolderAndFile(folder, file);
    if (presentOrWarned(prompter, fullPath))
        launcher.launch(fullPath, [&prompter] { warnNoBrowser(prompter); });
}

void openPageWithBrowser(Prompter& prompter, BrowserLauncher& launcher, const QString& folder,
                         const QString& file)
{
    if (presentOrWarned(prompter, joinFolderAndFile(folder, file)))
        launcher.launch(launcher.pageAddress(folder, file),
                        [&prompter] { warnNoBrowser(prompter); });
}

} // namespace pkp
