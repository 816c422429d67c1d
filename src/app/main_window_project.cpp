// The main window's project commands: start-up, opening, loading, committing, new projects.
#include "main_window.h"

#include "about_window.h"
#include "app_messages.h"
#include "browser.h"
#include "commit.h"
#include "convert.h"
#include "desktop_recent.h"
#include "maintenance_commands.h"
#include "new_project.h"
#include "page_file.h"
#include "prompter.h"
#include "splash_window.h"
#include "startup_rules.h"
#include "text.h"
#include "ui_metrics.h"
#include "version_notice.h"

#include <QDir>
#include <QFileInfo>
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
    closeProjectTables();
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
    state.mainTitle = txtMainTitle_->text();
    state.backName = txtBackName_->text();
    state.backUrl = txtBackUrl_->text();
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

void MainWindow::applyTrimmedTexts(const MainPageState& trimmed)
{
    const std::pair<QLineEdit*, const QString*> boxes[] = {{txtMainTitle_, &trimmed.mainTitle},
                                                           {txtBackName_, &trimmed.backName},
                                                           {txtBackUrl_, &trimmed.backUrl}};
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
    committing_ = true;
    CommitResult result;
    {
        BusyCursor busy;
        result = pkp::commitMainPage(projectOpen() ? &database_ : nullptr, currentState(),
                                     pages_.pageRows(), !pages_.isEmpty());
    }
    committing_ = false;
    if (!result.accepted()) {
        prompter.showWarning(result.refusal);
        return false;
    }
    applyTrimmedTexts(result.trimmed);
    if (result.stored)
        dropKeptFields();
    if (!result.stored)
        prompter.showWarning(text(msg::kStoreFailedLead) + result.stored.error() +
                             text(msg::kErrorTail));
    if (!result.indexed)
        prompter.showWarning(text(msg::kIndexFailedLead) + result.indexed.error() +
                             text(msg::kErrorTail));
    return true;
}

bool MainWindow::openProjectTables(const QString& path, ProjectDatabase::Check check)
{
    closeProjectTables();
    Result<void> opened;
    {
        BusyCursor busy;
        opened = database_.open(path, check);
    }
    if (!opened) {
        services_.prompter.showWarning(opened.error());
        return false;
    }
    rememberOpened(path);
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

void MainWindow::closeProjectTables()
{
    database_.close();
}

void MainWindow::openCommand()
{
    if (!commitMainPage())
        return;
    if (const auto path = dialog_.open(text(msg::kOpenTitle), text(msg::kProjectFilter)))
        openProject(*path);
}

void MainWindow::openProject(const QString& given)
{
    dialog_.remember(given);
    const QFileInfo info(given);
    if (!info.isFile() || info.isHidden()) {
        services_.prompter.showWarning(text(msg::kFileNotFound));
        return;
    }
    // A link is opened where its file lies, so that nothing is written beside the link.
    const QString path = realProjectPath(given);
    const QString folder = projectFolderOf(path);
    if (!openProjectTables(path, ProjectDatabase::Check::TablesAndRecord)) {
        showNoProjectState();
        return;
    }
    if (!passesVersionCheck(folder, path))
        return;
    // A file that cannot take its own location cannot take a commit either.
    if (const Result<void> stamped = database_.stampLocation(path, folder); !stamped) {
        refuseOpenProject(stamped.error());
        return;
    }
    if (!loadProjectRecords())
        return;
    showProjectCaption();
    offerFields();
    offerDraft();
}

void MainWindow::refuseOpenProject(const QString& error)
{
    services_.prompter.showWarning(error);
    closeProjectTables();
    showNoProjectState();
}

bool MainWindow::passesVersionCheck(const QString& folder, const QString& path)
{
    const auto record = database_.readMainRecord();
    const StampAge age =
        record ? compareStamp(record->hasStamp, record->aplVersion) : StampAge::Current;
    if (age == StampAge::Current)
        return true;
    const QString stamp = stampText(record->aplVersion);
    Prompter& prompter = services_.prompter;
    if (age == StampAge::Newer) {
        prompter.showWarning(text(msg::kNewerVersionLead) + stamp + text(msg::kVersionTail));
        prompter.showWarning(text(msg::kNewerMayFail));
        if (prompter.askYesNo(text(msg::kOpenNewer)) == AnswerNo) {
            closeProjectTables();
            showNoProjectState();
            return false;
        }
        return true;
    }
    prompter.showWarning(text(msg::kOlderVersionLead) + stamp + text(msg::kVersionTail));
    prompter.showWarning(text(msg::kBackupBeforeConvert));
    closeProjectTables();
    showNoProjectState();
    if (prompter.askYesNo(text(msg::kAskConvert)) != AnswerYes)
        return false;
    {
        BusyCursor busy;
        if (const Result<void> converted = convertOldProject(folder, path, templatePath());
            !converted)
            prompter.showWarning(converted.error());
    }
    prompter.showWarning(text(msg::kConvertDone));
    return false;
}

bool MainWindow::loadProjectRecords()
{
    Result<MainRecord> record = failure(QString());
    Result<std::vector<PageRow>> pages = failure(QString());
    {
        BusyCursor busy;
        record = database_.readMainRecord();
        pages = database_.takeLoadedPages();
    }
    // Never a shortened list: the next commit would store it over the pages left unread.
    if (!record || !pages) {
        refuseOpenProject(!record ? record.error() : pages.error());
        return false;
    }
    BusyCursor busy;
    txtMainTitle_->setText(record->mainTitle);
    txtBackName_->setText(record->backName);
    txtBackUrl_->setText(record->backUrl);
    colorMenu_.setColorChoice(record->color);
    markLinkPosition(record->editLinkPosition);
    pages_.reset(pageFileName(record->htmlCounter), std::move(*pages));
    return true;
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
    txtMainTitle_->clear();
    pages_.reset(pageFileName(0), {});
    txtBackName_->clear();
    txtBackUrl_->clear();
    colorMenu_.setColorChoice(1);
    markLinkPosition(1);
}

void MainWindow::newProjectCommand()
{
    if (!commitMainPage())
        return;
    dialog_.remember(text(msg::kNewFileName));
    const auto chosen = dialog_.save(text(msg::kNewTitle), text(msg::kProjectFilter), true);
    if (!chosen)
        return;
    const QString path = *chosen;
    QString folder = QDir::currentPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    Prompter& prompter = services_.prompter;
    if (const Result<void> named = checkNewProjectName(path); !named) {
        prompter.showWarning(named.error());
        return;
    }
    if (const Result<void> free = checkFolderHasNoProject(folder); !free) {
        prompter.showWarning(free.error());
        prompter.showWarning(text(msg::kAbortOtherFolder));
        return;
    }
    // The template is copied before the window is reset, so a failed copy changes nothing.
    if (!copyTemplateTo(templatePath(), path)) {
        prompter.showWarning(text(msg::kTemplateMissing));
        prompter.showWarning(text(msg::kCheckTemplate));
        return;
    }
    resetToEmptyProject();
    Result<void> opened;
    {
        BusyCursor busy;
        opened = openNewProject(database_, path, folder);
    }
    if (!opened) {
        prompter.showWarning(opened.error());
        showNoProjectState();
        return;
    }
    rememberOpened(path);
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
    openWithBrowser(services_.prompter, services_.launcher, database_.folder(),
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
    about.exec();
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
