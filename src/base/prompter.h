// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace pkp {

// The answers of the message boxes, as the program has always counted them.
enum Answer : int { AnswerNone = 0, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

// Every message box of the program goes through this, so tests can script the answers.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void showWarning(const QString& prompt) = 0;
    virtual Answer askYesNo(const QString& prompt) = 0;
    virtual Answer askYesNoCancel(const QString& prompt) = 0;
    // A question whose Yes carries a risk (trusting a server's unknown key): Enter means No.
    virtual Answer askYesNoDefaultNo(const QString& prompt) { return askYesNo(prompt); }
    // A question answered by one of `buttons`, `byDefault` pressed by Enter and the last one by
    // Esc: the index of the button pressed, -1 when no box could be shown.
    virtual int askChoice(const QString& prompt, const QStringList& buttons, int byDefault)
    {
        (void)prompt, (void)buttons, (void)byDefault;
        return -1;
    }
};

// Where no box may be shown (the session ending): nothing is shown, nothing is answered.
class SilentPrompter : public Prompter {
public:
    void showWarning(const QString&) override {}
    Answer askYesNo(const QString&) override { return AnswerNone; }
    Answer askYesNoCancel(const QString&) override { return AnswerNone; }
};

} // namespace pkp
