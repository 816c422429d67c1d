// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's project commands: start-up, opening, committing, new projects, transfer.
#include "main_window.h"

#include "about_window.h"
#include "app_messages.h"
#include "browser.h"
#include "deploy_command.h"
#include "desktop_recent.h"
#include "maintenance_commands.h"
#include "new_project.h"
#include "page_commands.h"
#include "project_opening.h"
#include "prompter.h"
#include "splash_window.h"
#include "startup_rules.h"
#include "text.h"
#include "ui_metrics.h"
#include "version_notice.h"

#include <QLineEdit>

namespace pkp {

// Moves the project's values between the window's controls and the site, and opens, creates and
// transfers projects. currentState gathers the boxes, the colour and the link position;
// commitMainPage hands them to the site, and showCommitResult puts the accepted text back.
// Opening, creating and transferring commit first and stop when refused, since loading a record
// overwrites the controls. Start-up closes the site, reads the recent list and disables the
// project controls before it opens a project named on the command line.
void MainWindow::startUp(const QString& commandLineText)
{
    {
        // The block takes the splash away before the version notice can put up a box.
        SplashWindow splash;
        splash.show();
        waitWhileProcessingEvents(services_.splashMilliseconds);
    }
    showVersionNotice(services_.settings, services_.prompter);
    centreOnScreen(this);
    site_.close();
    recent_.load();
    refreshRecentMenu();
    setProjectControlsEnabled(false);
    if (const auto named = projectToOpenAtStart(commandLineText, services_.prompter))
        openProject(*named);
}

MainPageState MainWindow::currentState() const
{
    // The click handler leaves at most one entry marked.
    return mainPageState(typedFields(), colorMenu_.colorChoice(), markedLinkPosition());
}

// The array counts from 0 and the stored position from 1: a mark on the second action, index 1,
// reads as 2. No mark reads as 0.
int MainWindow::markedLinkPosition() const
{
    for (int n = 1; n <= 3; ++n) {
        if (mnuEditLinkPosition_[std::size_t(n - 1)]->isChecked())
            return n;
    }
    return 0;
}

KeptFields MainWindow::typedFields() const
{
    return {txtMainTitle_->text(), txtBackName_->text(), txtBackUrl_->text()};
}

void MainWindow::showFields(const KeptFields& fields)
{
    const std::pair<QLineEdit*, const QString*> boxes[] = {{txtMainTitle_, &fields.mainTitle},
                                                           {txtBackName_, &fields.backName},
                                                           {txtBackUrl_, &fields.backUrl}};
    // QLineEdit::setText moves the cursor to the end and clears the undo history, so a box that
    // already holds the value is left alone.
    for (const auto& [box, value] : boxes) {
        if (box->text() != *value)
            box->setText(*value);
    }
}

bool MainWindow::commitMainPage()
{
    return commitMainPage(services_.prompter);
}

// Takes the prompter as a parameter so that a commit at the end of the session can run with a
// silent one.
bool MainWindow::commitMainPage(Prompter& prompter)
{
    return showCommitResult(site_.commit(currentState()), prompter);
}

// An accepted commit may have trimmed the fields, so the boxes take over the stored text. After a
// refusal they keep what was typed, ready to be corrected.
bool MainWindow::showCommitResult(const CommitResult& result, Prompter& prompter)
{
    if (result.accepted())
        showFields(fieldsOf(result.trimmed));
    return reportCommit(result, prompter);
}

void MainWindow::rememberOpened(const QString& path)
{
    if (recent_.add(path))
        refreshRecentMenu();
    // The desktop's list is a convenience: a file it cannot take never stops the opening.
    if (services_.desktopRecent)
        (void)services_.desktopRecent->add(path);
}

void MainWindow::openCommand()
{
    if (!commitMainPage())
        return;
    if (const auto path = dialog_.open(text(msg::kOpenTitle), text(msg::kProjectFilter)))
        openProject(*path);
}

void MainWindow::openProject(const QString& path)
{
    // The project open until now closes here, whether or not this one opens.
    services_.launcher.forgetSite();
    dialog_.remember(path);
    // The outcome has two parts: a file whose tables opened enters the recent list even if its
    // record then fails to load.
    const OpenOutcome outcome = site_.open(path, services_.prompter);
    if (outcome.tablesOpened)
        rememberOpened(path);
    if (!outcome.loaded) {
        if (!projectOpen())
            setProjectControlsEnabled(false);
        return;
    }
    // The controls must hold the new record before anything below runs: the kept fields are
    // compared with the boxes, and a commit reads its values from them.
    showRecord(outcome.loaded->record);
    showProjectCaption();
    // A rewrite that was stopped or killed left files with the old head: finish it first.
    if (site_.headRewritePending())
        (void)rewriteSite();
    if (const auto fields = site_.recovery().offerFields(services_.prompter, typedFields()))
        showFields(*fields);
    // Comes last because openPageEditor does not return until the editor closes, and may commit
    // the main page then.
    if (const auto kept = site_.offerDraft(services_.prompter))
        openPageEditor(&kept->page);
}

void MainWindow::showRecord(const MainRecord& record)
{
    showFields(fieldsOf(record));
    colorMenu_.setColorChoice(record.color);
    markLinkPosition(record.editLinkPosition);
}

void MainWindow::colorClicked(int number)
{
    colorMenu_.setColorChoice(number);
    commitMainPage();
}

void MainWindow::linkPositionClicked(int number)
{
    // The click decides two things apart: which entry ends up marked and whether that is
    // committed. The mark is set first, because the commit reads it back through
    // markedLinkPosition.
    const LinkPositionClick click = linkPositionClick(number);
    markLinkPosition(click.entry);
    if (click.commits)
        commitMainPage();
}

void MainWindow::markLinkPosition(int entry)
{
    // Loading marks through here and never commits, whatever the stored value.
    for (QAction* action : mnuEditLinkPosition_)
        action->setChecked(false);
    // Other values leave all three entries unmarked, which markedLinkPosition reads as 0.
    if (entry >= 1 && entry <= 3)
        mnuEditLinkPosition_[std::size_t(entry - 1)]->setChecked(true);
}

void MainWindow::newProjectCommand()
{
    if (!commitMainPage())
        return;
    dialog_.remember(text(msg::kNewFileName));
    const auto path = dialog_.save(text(msg::kNewTitle), text(msg::kProjectFilter), true);
    if (!path)
        return;
    services_.launcher.forgetSite();
    // The callback puts the new project's empty record into the controls. The commit below reads
    // those controls, so without it the previous project's text would go into the new file.
    if (!site_.create(*path, services_.prompter,
                      [this](const MainRecord& empty) { showRecord(empty); })) {
        if (!projectOpen())
            setProjectControlsEnabled(false);
        return;
    }
    rememberOpened(*path);
    commitMainPage();
    showProjectCaption();
}

void MainWindow::recentFileClicked(int number)
{
    // Numbers outside 1 to 5 and unused places both read as empty and stop here, before any
    // commit.
    const QString path = recent_.entry(number);
    if (path.isEmpty())
        return;
    openFileCommand(path);
}

void MainWindow::openFileCommand(const QString& path)
{
    if (!commitMainPage())
        return;
    openProject(path);
}

void MainWindow::clearRecentFilesCommand()
{
    if (services_.prompter.askYesNo(text(msg::kClearHistory)) == AnswerNo)
        return;
    recent_.clear();
    refreshRecentMenu();
}

void MainWindow::previewCommand()
{
    // The answer is not looked at: the browser is asked for index.htm even after a refused commit.
    commitMainPage();
    openPageWithBrowser(services_.prompter, services_.launcher, site_.folder(),
                        QStringLiteral("index.htm"));
}

void MainWindow::helpCommand()
{
    openWithBrowser(services_.prompter, services_.launcher, services_.documents(),
                    QStringLiteral("help.htm"));
}

void MainWindow::versionCommand()
{
    AboutWindow about(this);
    services_.windowRunner().run(about);
}

void MainWindow::compactCommand()
{
    runCompactCommand(services_.prompter, dialog_);
}

void MainWindow::repairCommand()
{
    runRepairCommand(services_.prompter, dialog_, templateIn(services_.appFolder));
}

// File > transfer: the site goes up as the last commit left it, so a refused commit stops it.
void MainWindow::deployCommand()
{
    if (!projectOpen() || !commitMainPage())
        return;
    DeployCommand({services_.prompter, services_.chooser, services_.secrets, services_.publish,
                   services_.settings, this, services_.windowRunner(), site_.path(), site_.folder(),
                   site_.pageFileNames(),
                   [this] {
                       // A fresh local for each check, so nothing carries over through it from one
                       // check to the next.
                       bool checkExternal = false;
                       runSiteCheck(checkExternal);
                   },
                   site_.head().robots})
        .run();
}

} // namespace pkp
