// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "prompter.h"

class QWidget;

namespace pkp {

// Modal message boxes titled with the program's name; Yes is the default button but for
// the questions that ask to take a risk.
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void showWarning(const QString& prompt) override;
    Answer askYesNo(const QString& prompt) override;
    Answer askYesNoCancel(const QString& prompt) override;
    Answer askYesNoDefaultNo(const QString& prompt) override;
    int askChoice(const QString& prompt, const QStringList& buttons, int byDefault) override;

private:
    QWidget* parent_;
};

} // namespace pkp
