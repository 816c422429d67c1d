// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up without the splash's wait: the services main() builds, the main
// window started up and shown, then the event loop's first turn ends it.
#include "browser.h"
#include "desktop_recent.h"
#include "main_window.h"
#include "preview_server.h"
#include "qt_file_chooser.h"
#include "qt_prompter.h"
#include "secret_store.h"
#include "settings_store.h"
#include "ui_metrics.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pkp::installFontSubstitutions();
    pkp::QtPrompter prompter;
    pkp::QtFileChooser chooser;
    pkp::PreviewServer preview;
    pkp::DesktopLauncher launcher([&preview](const QString& folder, const QString& file) {
        return preview.addressOf(folder, file);
    });
    pkp::QtSettingsStore settings;
    pkp::DesktopRecentList desktopRecent(pkp::DesktopRecentList::defaultFile());
    pkp::KeychainSecretStore keyring;
    pkp::MainWindow window({prompter,
                            chooser,
                            launcher,
                            settings,
                            QCoreApplication::applicationDirPath(),
                            0,
                            {},
                            &desktopRecent,
                            &keyring});
    window.startUp(QString());
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
