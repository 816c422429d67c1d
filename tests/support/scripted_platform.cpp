#include "scripted_platform.h"

void ScriptedPrompter::showWarning(const QString& prompt)
{
    prompts << QStringLiteral("W:") + prompt;
    if (onPrompt)
        onPrompt(prompt);
}

pkp::Answer ScriptedPrompter::askYesNo(const QString& prompt)
{
    prompts << QStringLiteral("Q:") + prompt;
    if (onPrompt)
        onPrompt(prompt);
    return nextAnswer();
}

pkp::Answer ScriptedPrompter::askYesNoCancel(const QString& prompt)
{
    prompts << QStringLiteral("Q3:") + prompt;
    if (onPrompt)
        onPrompt(prompt);
    return nextAnswer();
}

void ScriptedPrompter::queueAnswers(std::initializer_list<pkp::Answer> list)
{
    for (pkp::Answer answer : list)
        answers.enqueue(answer);
}

QStringList ScriptedPrompter::takePrompts()
{
    QStringList taken = prompts;
    prompts.clear();
    return taken;
}

pkp::Answer ScriptedPrompter::nextAnswer()
{
    return answers.isEmpty() ? pkp::AnswerYes : answers.dequeue();
}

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
