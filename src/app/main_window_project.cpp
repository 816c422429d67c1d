// The main window's project commands: start-up, opening, loading, committing, new projects.
#include "main_window.h"

#include "about_window.h"
#include "app_messages.h"
#include "browser.h"
#include "commit.h"
#include "convert.h"
#include "desktop_recent.h"
#include "maintenance.h"
#include "maintenance_commands.h"
#include "page_file.h"
#include "prompter.h"
#include "splash_window.h"
#include "startup_rules.h"
#include "ui_metrics.h"
#include "version_notice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace pkp {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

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
    dialog_.fileName = *named.path;
    openProject();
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
    state.pages = pages_.pages();
    return state;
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
    committing_ = true;
    CommitResult result;
    {
        BusyCursor busy;
        result = pkp::commitMainPage(projectOpen() ? &database_ : nullptr, currentState(),
                                     !pages_.isEmpty());
    }
    committing_ = false;
    if (!result.accepted()) {
        services_.prompter.showWarning(result.refusal);
        return false;
    }
    applyTrimmedTexts(result.trimmed);
    if (!result.stored)
        services_.prompter.showWarning(text(msg::kStoreFailedLead) + result.stored.error() +
                                       text(msg::kErrorTail));
    if (!result.indexed)
        services_.prompter.showWarning(text(msg::kIndexFailedLead) + result.indexed.error() +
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
    if (recent_.add(path))
        refreshRecentMenu();
    // The desktop's list is a convenience: a file it cannot take never stops the opening.
    if (services_.desktopRecent)
        (void)services_.desktopRecent->add(path);
    return true;
}

void MainWindow::closeProjectTables()
{
    database_.close();
}

void MainWindow::openCommand()
{
    if (!commitMainPage())
        return;
    dialog_.dialogTitle = text(msg::kOpenTitle);
    dialog_.filter = text(msg::kProjectFilter);
    dialog_.flags = 1028;
    dialog_.cancelError = true;
    if (!dialog_.showOpen())
        return;
    openProject();
}

void MainWindow::openProject()
{
    const QString path = dialog_.fileName;
    const QFileInfo info(path);
    if (!info.isFile() || info.isHidden()) {
        services_.prompter.showWarning(text(msg::kFileNotFound));
        return;
    }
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
        pages = database_.readPages();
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
    pages_.reset(pageFileName(record->htmlCounter), *pages);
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

bool MainWindow::copyTemplateTo(const QString& path)
{
    // Staged beside the target, so a confirmed overwrite is replaced in one step.
    const QString staged = path + QStringLiteral("#newqphfiletemp#");
    QFile::remove(staged);
    if (!copyTemplate(templatePath(), staged) || !replaceFile(staged, path)) {
        QFile::remove(staged);
        return false;
    }
    return true;
}

void MainWindow::newProjectCommand()
{
    if (!commitMainPage())
        return;
    dialog_.dialogTitle = text(msg::kNewTitle);
    dialog_.filter = text(msg::kProjectFilter);
    dialog_.fileName = text(msg::kNewFileName);
    dialog_.flags = 1030;
    dialog_.cancelError = true;
    if (!dialog_.showSave())
        return;
    const QString path = dialog_.fileName;
    QString folder = QDir::currentPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    // Name filters ignore letter case; hidden files are not listed.
    const QDir dir(folder);
    if (!dir.exists() || !dir.entryList({QStringLiteral("*.qph")}, QDir::Files).isEmpty()) {
        services_.prompter.showWarning(text(msg::kFolderHasProject));
        services_.prompter.showWarning(text(msg::kAbortOtherFolder));
        return;
    }
    // The template is copied before the window is reset, so a failed copy changes nothing.
    if (!copyTemplateTo(path)) {
        services_.prompter.showWarning(text(msg::kTemplateMissing));
        services_.prompter.showWarning(text(msg::kCheckTemplate));
        return;
    }
    resetToEmptyProject();
    if (!openProjectTables(path, ProjectDatabase::Check::TablesOnly)) {
        QFile::remove(path);
        showNoProjectState();
        return;
    }
    (void)database_.addMainRecord(path, folder, 0);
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
    dialog_.fileName = path;
    openProject();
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
    runCompactCommand(services_.prompter, dialog_, this);
}

void MainWindow::repairCommand()
{
    runRepairCommand(services_.prompter, dialog_, templatePath(), this);
}

} // namespace pkp
