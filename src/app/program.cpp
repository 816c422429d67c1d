// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "app_messages.h"
#include "browser.h"
#include "desktop_recent.h"
#include "main_window.h"
#include "menu_style.h"
#include "ondemand_module.h"
#include "platform_messages.h"
#include "qt_file_chooser.h"
#include "qt_prompter.h"
#include "settings_store.h"
#include "ui_metrics.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace pkp {

namespace {

// The standard buttons and file dialogs speak Japanese like the rest of the program.
void loadQtJapanese(QApplication& app, QTranslator& translator)
{
    // If the file does not load, nothing is installed and Qt's own texts stay untranslated.
    if (translator.load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&translator);
}

void nameApplication()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(POKOPE_APP_ID));
    QApplication::setApplicationName(QString::fromUtf8(msg::kAppName));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pokopehtml/icon.png")));
    // Locales made later without a name of their own follow this one, whatever the desktop is set
    // to.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

} // namespace

void endProgramWith(MainWindow& window)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &MainWindow::closed, qApp, [] { QCoreApplication::exit(0); });
}

// Builds the program in a fixed order: names, translation, fonts and style first, so that the
// widgets made afterwards pick them up, then the services, then the window. Returns the event
// loop's exit code.
int runProgram(QApplication& app, const ProgramStart& start, const std::function<void()>& shown)
{
    nameApplication();
    // installTranslator does not take ownership, so the translator has to live here until the
    // event loop has ended.
    QTranslator translator;
    loadQtJapanese(app, translator);
    installFontSubstitutions();
    installMenuCaptionStyle();

    QtPrompter prompter;
    QtFileChooser chooser;
    OnDemandModule onDemand(
        {start.executableFolder, onDemandInstalledFolder(start.executableFolder)});
    DesktopLauncher launcher(onDemandPreview(onDemand, prompter));
    QtSettingsStore settings;
    DesktopRecentList desktopRecent(DesktopRecentList::defaultFile());
    OnDemandKeyring keyring(onDemand);
    // Declared after the services it refers to, and so destroyed before them.
    MainWindow window({prompter, chooser, launcher, settings, start.folders.templateFolder,
                       start.splashMilliseconds, start.folders.documentFolder, &desktopRecent,
                       &keyring, nullptr, onDemandPublishing(onDemand),
                       onDemandLinkChecking(onDemand)});
    // Comes before startUp, which opens and closes windows of its own while the main window is not
    // yet shown.
    endProgramWith(window);
    // The prompter and the chooser exist before the window, which needs them to be built, so they
    // learn their parent afterwards.
    prompter.setParent(&window);
    chooser.setParent(&window);
    window.startUp(start.commandLineText);
    window.show();
    if (shown)
        shown();
    return app.exec();
}

} // namespace pkp
