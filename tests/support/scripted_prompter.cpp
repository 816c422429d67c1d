// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_prompter.h"

#include <QTest>

// Stands in for message boxes by logging each prompt with a kind prefix and replying from queues
// the test filled beforehand. The yes/no variants share ask(), while askChoice draws button
// indexes from a separate queue. The free functions at the end build the same strings, so a test
// can compare them with the log.
void ScriptedPrompter::showWarning(const QString& prompt)
{
    prompts << QStringLiteral("W:") + prompt;
    if (onPrompt)
        onPrompt(prompt);
}

pkp::Answer ScriptedPrompter::askYesNo(const QString& prompt)
{
    return ask(QStringLiteral("Q:"), prompt);
}

pkp::Answer ScriptedPrompter::askYesNoCancel(const QString& prompt)
{
    return ask(QStringLiteral("Q3:"), prompt);
}

pkp::Answer ScriptedPrompter::askYesNoDefaultNo(const QString& prompt)
{
    return ask(QStringLiteral("QN:"), prompt);
}

int ScriptedPrompter::askChoice(const QString& prompt, const QStringList& buttons, int byDefault)
{
    // The empty text yields just the prefix: buttons Save and Discard with default 1 give
    // "QC:Save/[Discard]:", and the prompt follows.
    prompts << choice(buttons, byDefault, "") + prompt;
    if (onPrompt)
        onPrompt(prompt);
    if (choices.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unscripted choice: ") + prompt), __FILE__,
                     __LINE__);
        // No button has index -1, so the caller cannot mistake this for a scripted choice.
        return -1;
    }
    return choices.dequeue();
}

pkp::Answer ScriptedPrompter::ask(const QString& kind, const QString& prompt)
{
    prompts << kind + prompt;
    // The callback runs before the queue is checked, so it may still enqueue the answer to this
    // very prompt.
    if (onPrompt)
        onPrompt(prompt);
    if (answers.isEmpty()) {
        // Marks the running test failed; the caller goes on as if no box could be shown.
        QTest::qFail(qPrintable(QStringLiteral("unscripted question: ") + prompt), __FILE__,
                     __LINE__);
        return pkp::AnswerNone;
    }
    return answers.dequeue();
}

void ScriptedPrompter::queueAnswers(std::initializer_list<pkp::Answer> list)
{
    for (pkp::Answer answer : list)
        answers.enqueue(answer);
}

// Only the log is emptied; queued answers and choices stay for later prompts.
QStringList ScriptedPrompter::takePrompts()
{
    QStringList taken = prompts;
    prompts.clear();
    return taken;
}

QString warning(const char* text)
{
    return warning(QString::fromUtf8(text));
}

QString warning(const QString& text)
{
    return QStringLiteral("W:") + text;
}

QString question(const char* text)
{
    return QStringLiteral("Q:") + QString::fromUtf8(text);
}

QString questionDefaultNo(const char* text)
{
    return QStringLiteral("QN:") + QString::fromUtf8(text);
}

QString question3(const char* text)
{
    return QStringLiteral("Q3:") + QString::fromUtf8(text);
}

QString choice(const QStringList& buttons, int byDefault, const char* text)
{
    QStringList shown = buttons;
    // A default outside the list, such as -1, leaves every button without brackets.
    if (byDefault >= 0 && byDefault < shown.size())
        shown[byDefault] = QLatin1Char('[') + shown[byDefault] + QLatin1Char(']');
    return QStringLiteral("QC:") + shown.join(QLatin1Char('/')) + QLatin1Char(':') +
           QString::fromUtf8(text);
}
