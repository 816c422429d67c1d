// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_platform.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

// Replaces file dialogs, the launcher and modal windows with scripted ones: tests queue answers or
// steps beforehand and afterwards read the recorded requests, paths and window names. An empty
// answer queue yields no file.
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
    // The two parts are joined as they are, so servedAt has to end with its own slash.
    return servedAt.isEmpty() ? BrowserLauncher::pageAddress(folder, file) : servedAt + file;
}

int ScriptedWindows::run(QDialog& window)
{
    ran << window.objectName();
    // The step leaves the queue now, not when it runs, so a window it opens through run() takes
    // the next one.
    if (!steps.isEmpty()) {
        // Queued on the window itself: it runs once the modal loop has shown it.
        QTimer::singleShot(0, &window, [&window, step = steps.dequeue()] { step(window); });
    }
    return window.exec();
}

void ScriptedWindows::queue(const char* objectName, std::function<void(QWidget*)> step)
{
    queue([name = QString::fromLatin1(objectName), step](QDialog& window) {
        // On a mismatch QCOMPARE returns from the lambda, and the step does not run.
        QCOMPARE(window.objectName(), name);
        step(&window);
    });
}
