// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's site settings: the dialog, and the rewrite of every file it starts.
#include "main_window.h"

#include "prompter.h"
#include "site_events.h"
#include "site_rewrite.h"
#include "site_settings.h"
#include "site_settings_dialog.h"
#include "site_settings_messages.h"
#include "text.h"

namespace pkp {

void MainWindow::siteSettingsCommand()
{
    if (!projectOpen() || !commitMainPage())
        return;
    const PageHead before = siteHeadOf(database_);
    const IndexOptions optionsBefore = indexOptionsOf(database_);
    SiteSettingsDialog dialog(before, optionsBefore, this);
    if (services_.windowRunner().run(dialog) != QDialog::Accepted)
        return;
    const PageHead chosen = dialog.head();
    const IndexOptions options = dialog.options();
    const bool rewrite = chosen != before || headRewritePending(database_);
    if (!rewrite && options == optionsBefore)
        return;
    Result<void> stored;
    if (options != optionsBefore)
        stored = storeIndexOptions(database_, options);
    if (stored && chosen != before)
        stored = storeSiteHead(database_, chosen);
    if (!stored) {
        services_.prompter.showWarning(text(msg::kSettingsNotStored) + stored.error());
        return;
    }
    // index.htm is written whole by the commit, whatever became of the rewrite.
    if (rewrite)
        (void)rewriteSite();
    commitMainPage();
}

bool MainWindow::rewriteSite()
{
    const PageHead head = siteHeadOf(database_);
    Result<RewriteEnd> done = RewriteEnd::Stopped;
    {
        RewriteProgress progress(this, services_.progressAfterMilliseconds);
        done = rewriteSiteHeads(database_, pages_.pageRows(), [&progress](int step, int total) {
            return progress.proceed(step, total);
        });
    }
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
    const Result<RobotsFile> robots = pkp::updateRobotsFile(database_.folder(), wanted);
    if (!robots)
        services_.prompter.showWarning(text(msg::kRobotsNotWritten) + robots.error());
    else if (*robots == RobotsFile::TheirsLeft)
        services_.prompter.showWarning(text(msg::kTheirRobots).arg(QLatin1String(kRobotsLine)));
}

} // namespace pkp
