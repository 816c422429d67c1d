// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_messages.h"
#include "browser.h"
#include "command_line.h"
#include "desktop_recent.h"
#include "launch_environment.h"
#include "main_window.h"
#include "menu_style.h"
#include "platform_messages.h"
#include "preview_server.h"
#include "qt_file_chooser.h"
#include "qt_prompter.h"
#include "secret_store.h"
#include "settings_store.h"
#include "ui_metrics.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <cstdio>

namespace {

// The standard buttons and file dialogs speak Japanese like the rest of the program.
void loadQtJapanese(QApplication& app, QTranslator& translator)
{
    if (translator.load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&translator);
}

// The text after the program's name, as one text.
QString commandLineText(const QStringList& arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered on the terminal, with no window and no desktop needed.
    if (const std::optional<int> status = pkp::answerCommandLine(argumentList(argc, argv)))
        return *status;
    // Said before anything else, so a broken install shows without a desktop too.
    const pkp::AppFolders folders = pkp::locateAppFolders(pkp::executableFolder(argv[0]));
    for (const QString& missing : pkp::missingAppFiles(folders))
        std::fprintf(stderr, "%s%s\n", pkp::msg::kAppFileMissing,
                     missing.toLocal8Bit().constData());
    // Qt would abort without a display; say what is missing instead.
    if (!pkp::desktopSessionAvailable(argumentList(argc, argv))) {
        std::fprintf(stderr, "%s\n", pkp::msg::kNeedsDesktop);
        return 1;
    }
    pkp::beginOpeningDisplay();
    QApplication app(argc, argv);
    pkp::endOpeningDisplay();
    QGuiApplication::setDesktopFileName(QStringLiteral(POKOPE_APP_ID));
    QApplication::setApplicationName(QString::fromUtf8(pkp::msg::kAppName));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pokopehtml/icon.png")));
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QTranslator translator;
    loadQtJapanese(app, translator);
    pkp::installFontSubstitutions();
    pkp::installMenuCaptionStyle();

    pkp::QtPrompter prompter;
    pkp::QtFileChooser chooser;
    pkp::PreviewServer preview;
    pkp::DesktopLauncher launcher([&preview](const QString& folder, const QString& file) {
        return preview.addressOf(folder, file);
    });
    pkp::QtSettingsStore settings;
    pkp::DesktopRecentList desktopRecent(pkp::DesktopRecentList::defaultFile());
    pkp::KeychainSecretStore keyring;
    pkp::MainWindow window({prompter, chooser, launcher, settings, folders.templateFolder, 1000,
                            folders.documentFolder, &desktopRecent, &keyring});
    prompter.setParent(&window);
    chooser.setParent(&window);
    window.startUp(commandLineText(QCoreApplication::arguments()));
    window.show();
    return app.exec();
}
