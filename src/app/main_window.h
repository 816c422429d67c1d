// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "color_menu.h"
#include "file_dialog.h"
#include "link_check.h"
#include "recent_files.h"
#include "site.h"
#include "site_transfer.h"
#include "window_runner.h"

#include <QMainWindow>

#include <array>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

namespace pkp {

class BrowserLauncher;
class DesktopRecentList;
class FileChooser;
class PageEditor;
class PageListView;
class Prompter;
class SecretStore;
class SessionEnd;
class SettingsStore;
struct PageDraft;

// What the main window needs from the desktop; tests pass scripted ones.
struct AppServices {
    Prompter& prompter;
    FileChooser& chooser;
    BrowserLauncher& launcher;
    SettingsStore& settings;
    QString appFolder; // holds the template
    int splashMilliseconds = 1000;
    QString documentFolder;                     // help.htm and README.TXT; empty: appFolder
    DesktopRecentList* desktopRecent = nullptr; // the session's list, besides our own five
    SecretStore* secrets = nullptr;             // the desktop's keyring; null when there is none
    WindowRunner* windows = nullptr;            // runs the modal windows; null: their own loops
    Publishing publish = {};                    // File > transfer; empty: it says it cannot
    LinkChecking checkLinks = {};               // the site check's outside links
    int progressAfterMilliseconds = 1000;       // work this long shows a progress window

    QString documents() const { return documentFolder.isEmpty() ? appFolder : documentFolder; }
    WindowRunner& windowRunner() const { return windows ? *windows : modalWindows(); }
};

// frm_Main: the project's main page fields, the page list and every command on them.
// Each change is committed at once: stored in the project file and published to index.htm.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const AppServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Before the window is first shown: splash, version notice, centring, recent files, the
    // no-project state and a project named on the command line (the text after the program's name).
    void startUp(const QString& commandLineText);

    bool commitMainPage();
    void openProject(const QString& path);
    bool projectOpen() const { return site_.isOpen(); }

    // Logout or shutdown: asks as closing would when the session allows it, and otherwise
    // commits without asking and keeps the editor's unsaved page, and the fields the project
    // did not take, for the next start.
    void endSession(SessionEnd& session);

    // Menu handlers, public so that tests and automation reach them as the user does.
    void openCommand();
    void newProjectCommand();
    void recentFileClicked(int number);
    void openFileCommand(const QString& path); // a dropped file: commit, then open like File > open
    void clearRecentFilesCommand();
    void colorClicked(int number);
    void linkPositionClicked(int number);
    void previewCommand();
    void helpCommand();
    void versionCommand();
    void compactCommand();
    void repairCommand();
    void deployCommand();
    void siteCheckCommand();
    void addCommand();
    void updateCommand();
    void deleteCommand();
    void deletedPagesCommand();
    void siteSettingsCommand();
    void moveUpCommand();
    void moveDownCommand();

Q_SIGNALS:
    // The window closed for good: the program ends with it.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildPageList(QWidget* client);
    void buildMenus();
    void buildFileMenu();
    void buildEditMenus();
    void buildHtmlMenu();
    void followViewSelection();
    void showPageSelection(int row);
    std::array<QWidget*, 6> projectControls() const; // in the order the states set them
    void setProjectControlsEnabled(bool enabled);
    void showProjectCaption();
    void refreshRecentMenu();

    void rememberOpened(const QString& path);
    void showRecord(const MainRecord& record);
    void markLinkPosition(int entry);

    bool commitMainPage(Prompter& prompter);
    bool showCommitResult(const CommitResult& result, Prompter& prompter);
    MainPageState currentState() const;
    int markedLinkPosition() const;
    KeptFields typedFields() const;
    void showFields(const KeptFields& fields);

    bool rewriteSite();
    void updateRobotsFile(bool wanted);

    void syncPageSelection(int row);
    // `caretLine`, from 1: where the caret starts in the page text; 0 leaves it as it loads.
    void openPageEditor(const PageDraft* draft = nullptr, int caretLine = 0);
    // The site check window, until it is closed without a place chosen. A place opens its
    // page in the editor; the window comes back when the editor closes.
    void runSiteCheck(bool& checkExternal);
    void keepEditorDraft();
    void commitUnasked();
    void quitWithTheSession();

    AppServices services_;
    Site site_; // the open project
    FileDialog dialog_;
    RecentFileList recent_;
    ColorMenu colorMenu_;
    PageEditor* editor_ = nullptr; // while the page editor runs

    QLineEdit* txtMainTitle_ = nullptr;
    QLineEdit* txtBackName_ = nullptr;
    QLineEdit* txtBackUrl_ = nullptr;
    PageListView* lstMain_ = nullptr;
    QPushButton* cmdUp_ = nullptr;
    QPushButton* cmdDown_ = nullptr;

    QMenu* mnuEdit_ = nullptr;
    QMenu* mnuView_ = nullptr;
    QMenu* mnuHtml_ = nullptr;
    QAction* mnuCond_ = nullptr;
    QAction* mnuRepaire_ = nullptr;
    QAction* mnuDeploy_ = nullptr;
    QAction* mnuSiteCheck_ = nullptr;
    QAction* mnuAdd_ = nullptr;
    QAction* mnuUpdate_ = nullptr;
    QAction* mnuDelete_ = nullptr;
    std::array<QAction*, RecentFileList::kSize> mnuOldOpenFile_{};
    std::array<QAction*, 3> mnuEditLinkPosition_{};
};

} // namespace pkp
