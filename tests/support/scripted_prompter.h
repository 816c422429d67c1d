// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "prompter.h"

#include <QQueue>
#include <QStringList>

#include <functional>

// Records every message box and answers questions from a queue. A question asked with the
// queue empty fails the running test (answered AnswerNone), so no prompt passes unscripted.
class ScriptedPrompter : public pkp::Prompter {
public:
    void showWarning(const QString& prompt) override;
    pkp::Answer askYesNo(const QString& prompt) override;
    pkp::Answer askYesNoCancel(const QString& prompt) override;
    pkp::Answer askYesNoDefaultNo(const QString& prompt) override;
    int askChoice(const QString& prompt, const QStringList& buttons, int byDefault) override;

    void queueAnswers(std::initializer_list<pkp::Answer> answers);
    QStringList takePrompts(); // the prompts so far, emptied

    // "W:" for warnings, "Q:" for questions, "QN:" for those whose default is No, "Q3:" for
    // those with Cancel, then the text; a choice is "QC:" + its buttons joined by "/", the
    // default in brackets, ":" and the text.
    QStringList prompts;
    QQueue<pkp::Answer> answers;
    QQueue<int> choices; // the button indexes the choices are answered with
    // Runs at each prompt, after it was recorded (for tests that act while a box is up).
    std::function<void(const QString&)> onPrompt;

private:
    pkp::Answer ask(const QString& kind, const QString& prompt);
};

// The prompts as ScriptedPrompter records them.
QString warning(const char* text);
QString warning(const QString& text);
QString question(const char* text);
QString questionDefaultNo(const char* text);
QString question3(const char* text);
QString choice(const QStringList& buttons, int byDefault, const char* text);
