// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's site settings: the dialog, and the rewrite of every file it starts.
#include "main_window.h"

#include "prompter.h"
#include "site_settings.h"
#include "site_settings_dialog.h"
#include "site_settings_messages.h"
#include "text.h"

namespace pkp {

// Edits the site settings and carries a change out to the files of the site. The window commits
// first, then runs the dialog and stores its values; the stored change decides what follows. None
// ends the command, RewriteDue rewrites the heads and then commits, and any other change just
// commits. rewriteSite also serves openProject, which finishes a rewrite left pending.
void MainWindow::siteSettingsCommand()
{
    if (!projectOpen() || !commitMainPage())
        return;
    const SiteSettings before = site_.settings();
    SiteSettingsDialog dialog(before.head, before.options, this);
    if (services_.windowRunner().run(dialog) != QDialog::Accepted)
        return;
    const Result<SettingsChange> change = site_.storeSettings({dialog.head(), dialog.options()});
    if (!change) {
        services_.prompter.showWarning(text(msg::kSettingsNotStored) + change.error());
        return;
    }
    if (*change == SettingsChange::None)
        return;
    // index.htm is written whole by the commit, whatever became of the rewrite.
    if (*change == SettingsChange::RewriteDue)
        (void)rewriteSite();
    commitMainPage();
}

// True only when the rewrite ran to its end; trouble with the robots file is reported but does not
// change the answer.
bool MainWindow::rewriteSite()
{
    const PageHead head = site_.head();
    Result<RewriteEnd> done = RewriteEnd::Stopped;
    {
        // The block closes the progress display before a warning can appear.
        RewriteProgress progress(this, services_.progressAfterMilliseconds);
        done = site_.rewriteHeads(
            [&progress](int step, int total) { return progress.proceed(step, total); });
    }
    // Runs whether the rewrite finished, stopped or failed.
    updateRobotsFile(head.robots);
    if (!done) {
        services_.prompter.showWarning(text(msg::kRewriteFailed) + done.error());
        return false;
    }
    if (*done == RewriteEnd::Stopped) {
        services_.prompter.showWarning(text(msg::kRewriteStopped));
        return false;
    }
    return true;
}

void MainWindow::updateRobotsFile(bool wanted)
{
    const Result<RobotsFile> robots = site_.updateRobotsFile(wanted);
    // Two cases warn: the update failed, or it succeeded by leaving a file of the user's in place.
    if (!robots)
        services_.prompter.showWarning(text(msg::kRobotsNotWritten) + robots.error());
    else if (*robots == RobotsFile::TheirsLeft)
        services_.prompter.showWarning(text(msg::kTheirRobots).arg(QLatin1String(kRobotsLine)));
}

} // namespace pkp
