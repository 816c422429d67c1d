#include "browser.h"
#include "main_window.h"
#include "platform_messages.h"
#include "qt_file_chooser.h"
#include "qt_prompter.h"
#include "secret_store.h"
#include "settings_store.h"
#include "ui_metrics.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(pkp::msg::kAppName));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pokopehtml/icon.png")));
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QTranslator translator;
    loadQtJapanese(app, translator);
    pkp::installFontSubstitutions();

    pkp::QtPrompter prompter;
    pkp::QtFileChooser chooser;
    pkp::DesktopLauncher launcher;
    pkp::QtSettingsStore settings;
    pkp::KeychainSecretStore keyring;
    pkp::MainWindow window({prompter, chooser, launcher, settings,
                            QCoreApplication::applicationDirPath(), 1000, &keyring});
    prompter.setParent(&window);
    chooser.setParent(&window);
    window.startUp(commandLineText(QCoreApplication::arguments()));
    window.show();
    return app.exec();
}
