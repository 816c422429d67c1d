#include "browser.h"

#include "platform_messages.h"
#include "prompter.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace pkp {

bool DesktopLauncher::launch(const QString& fullPath)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fullPath));
}

QString joinFolderAndFile(const QString& folder, const QString& file)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + file : folder + QLatin1Char('/') + file;
}

void openWithBrowser(Prompter& prompter, BrowserLauncher& launcher, const QString& folder,
                     const QString& file)
{
    const QString fullPath = joinFolderAndFile(folder, file);
    // The desktop call cannot tell a missing file from a missing handler, so look first.
    const bool found = QFileInfo(fullPath).isFile() && launcher.launch(fullPath);
    if (!found) {
        prompter.showWarning(QString::fromUtf8(msg::kNoBrowser));
        prompter.showWarning(QString::fromUtf8(msg::kSetAssociation));
    }
}

} // namespace pkp
