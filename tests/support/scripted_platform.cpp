#include "scripted_platform.h"

void ScriptedPrompter::showWarning(const QString& prompt)
{
    prompts << QStringLiteral("W:") + prompt;
    if (onPrompt)
        onPrompt(prompt);
}

int ScriptedPrompter::askYesNo(const QString& prompt)
{
    prompts << QStringLiteral("Q:") + prompt;
    if (onPrompt)
        onPrompt(prompt);
    return nextAnswer();
}

int ScriptedPrompter::askYesNoCancel(const QString& prompt)
{
    prompts << QStringLiteral("Q3:") + prompt;
    if (onPrompt)
        onPrompt(prompt);
    return nextAnswer();
}

void ScriptedPrompter::queueAnswers(std::initializer_list<int> list)
{
    for (int answer : list)
        answers.enqueue(answer);
}

QStringList ScriptedPrompter::takePrompts()
{
    QStringList taken = prompts;
    prompts.clear();
    return taken;
}

int ScriptedPrompter::nextAnswer()
{
    return answers.isEmpty() ? pkp::AnswerYes : answers.dequeue();
}

std::optional<QString> QueuedFileChooser::chooseOpen(const QString& title, const QString& filter,
                                                     const QString& initialName)
{
    shown.append({QStringLiteral("open"), title, filter, initialName, false});
    return next();
}

std::optional<QString> QueuedFileChooser::chooseSave(const QString& title, const QString& filter,
                                                     const QString& initialName,
                                                     bool confirmOverwrite)
{
    shown.append({QStringLiteral("save"), title, filter, initialName, confirmOverwrite});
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
