#include "scripted_platform.h"

std::optional<QString> QueuedFileChooser::chooseOpen(const pkp::FileRequest& request)
{
    shown.append({QStringLiteral("open"), request.title, request.filter, request.initialName,
                  request.confirmOverwrite});
    return next();
}

std::optional<QString> QueuedFileChooser::chooseSave(const pkp::FileRequest& request)
{
    shown.append({QStringLiteral("save"), request.title, request.filter, request.initialName,
                  request.confirmOverwrite});
    return next();
}

std::optional<QString> QueuedFileChooser::next()
{
    return answers.isEmpty() ? std::nullopt : answers.dequeue();
}

void RecordingLauncher::launch(const QString& fullPath, std::function<void()> failed)
{
    launched << fullPath;
    if (!succeed)
        failed();
}

QString RecordingLauncher::pageAddress(const QString& folder, const QString& file)
{
    return servedAt.isEmpty() ? BrowserLauncher::pageAddress(folder, file) : servedAt + file;
}
