// The main window's project commands: start-up, opening, loading, committing, new projects.
#include "main_window.h"

#include "about_window.h"
#include "app_messages.h"
#include "browser.h"
#include "commit.h"
#include "desktop_recent.h"
#include "maintenance_commands.h"
#include "new_project.h"
#include "project_opening.h"
#include "recovery.h"
#include "page_file.h"
#include "prompter.h"
#include "splash_window.h"
#include "startup_rules.h"
#include "text.h"
#include "ui_metrics.h"
#include "version_notice.h"
#include "window_runner.h"

#include <QLineEdit>

namespace pkp {

QString MainWindow::templatePath() const
{
    return joinFolderAndFile(services_.appFolder, QStringLiteral("q_pkphtm.qpa"));
}

void MainWindow::startUp(const QString& commandLineText)
{
    {
        SplashWindow splash;
        splash.show();
        waitWhileProcessingEvents(services_.splashMilliseconds);
    }
    showVersionNotice(services_.settings, services_.prompter);
    centreOnScreen(this);
    database_.close();
    recent_.load();
    refreshRecentMenu();
    showNoProjectState();

    const CommandLineFile named = projectFromCommandLine(commandLineText);
    if (!named.given)
        return;
    if (!named.path) {
        services_.prompter.showWarning(text(msg::kBadFileName));
        return;
    }
    openProject(*named.path);
}

MainPageState MainWindow::currentState() const
{
    MainPageState state;
    const KeptFields typed = typedFields();
    state.mainTitle = typed.mainTitle;
    state.backName = typed.backName;
    state.backUrl = typed.backUrl;
    state.color = colorMenu_.colorChoice();
    // The click handler leaves at most one entry marked.
    state.editLinkPosition = markedLinkPosition();
    return state; // the pages are taken from the list itself, never copied
}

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
    for (const auto& [box, value] : boxes) {
        if (box->text() != *value)
            box->setText(*value);
    }
}

bool MainWindow::commitMainPage()
{
    return commitMainPage(services_.prompter);
}

bool MainWindow::commitMainPage(Prompter& prompter)
{
    return showCommitResult(runCommit({}), prompter);
}

CommitResult MainWindow::runCommit(const std::function<Result<void>()>& alongside)
{
    committing_ = true;
    CommitResult result;
    {
        BusyCursor busy;
        result = pkp::commitMainPage(projectOpen() ? &database_ : nullptr, currentState(),
                                     pages_.pageRows(), !pages_.isEmpty(), alongside);
    }
    committing_ = false;
    return result;
}

bool MainWindow::showCommitResult(const CommitResult& result, Prompter& prompter)
{
    if (!result.accepted()) {
        prompter.showWarning(result.refusal);
        return false;
    }
    showFields({result.trimmed.mainTitle, result.trimmed.backName, result.trimmed.backUrl});
    if (result.stored)
        recovery_.fieldsStored();
    if (!result.stored)
        prompter.showWarning(text(msg::kStoreFailedLead) + result.stored.error() +
                             text(msg::kErrorTail));
    if (!result.indexed)
        prompter.showWarning(text(msg::kIndexFailedLead) + result.indexed.error() +
                             text(msg::kErrorTail));
    return true;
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
    dialog_.remember(path);
    OpenOutcome outcome =
        openProjectFile(database_, services_.prompter, path, templatePath(), busyCursor());
    if (outcome.tablesOpened)
        rememberOpened(path);
    if (!outcome.loaded) {
        if (!projectOpen())
            showNoProjectState();
        return;
    }
    showProject(*outcome.loaded);
    showProjectCaption();
    if (const auto fields = recovery_.offerFields(services_.prompter, typedFields()))
        showFields(*fields);
    if (const auto kept = recovery_.offerDraft(services_.prompter)) {
        pages_.select(keptPageRow(pages_, kept->fileName));
        openPageEditor(&kept->page);
    }
}

void MainWindow::showProject(LoadedProject& loaded)
{
    BusyCursor busy;
    const MainRecord& record = loaded.record;
    showFields({record.mainTitle, record.backName, record.backUrl});
    colorMenu_.setColorChoice(record.color);
    markLinkPosition(record.editLinkPosition);
    pages_.reset(pageFileName(record.htmlCounter), std::move(loaded.pages));
}

void MainWindow::colorClicked(int number)
{
    colorMenu_.setColorChoice(number);
    commitMainPage();
}

void MainWindow::linkPositionClicked(int number)
{
    markLinkPosition(number > 9 ? number - 10 : number);
    // Numbers of 10 and more only set the mark, as loading does.
    if (number < 10)
        commitMainPage();
}

void MainWindow::markLinkPosition(int entry)
{
    // Loading marks through here and never commits, whatever the stored value.
    for (QAction* action : mnuEditLinkPosition_)
        action->setChecked(false);
    if (entry >= 1 && entry <= 3)
        mnuEditLinkPosition_[std::size_t(entry - 1)]->setChecked(true);
}

void MainWindow::resetToEmptyProject()
{
    showFields({});
    pages_.reset(pageFileName(0), {});
    colorMenu_.setColorChoice(1);
    markLinkPosition(1);
}

void MainWindow::newProjectCommand()
{
    if (!commitMainPage())
        return;
    dialog_.remember(text(msg::kNewFileName));
    const auto path = dialog_.save(text(msg::kNewTitle), text(msg::kProjectFilter), true);
    if (!path)
        return;
    if (!createProject(database_, services_.prompter, templatePath(), *path,
                       [this] { resetToEmptyProject(); }, busyCursor())) {
        if (!projectOpen())
            showNoProjectState();
        return;
    }
    rememberOpened(*path);
    commitMainPage();
    showProjectCaption();
}

void MainWindow::recentFileClicked(int number)
{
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
    commitMainPage();
    openPageWithBrowser(services_.prompter, services_.launcher, database_.folder(),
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
    runRepairCommand(services_.prompter, dialog_, templatePath());
}

} // namespace pkp
