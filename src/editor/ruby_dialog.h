// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "insertion_dialogs.h"

class QLineEdit;

namespace pkp {

class Prompter;

// 親文字 and its ﾙﾋﾞ, inserted as ruby. OK stays disabled while either box is empty (spaces
// aside); a box holding a markup character keeps the dialog open after saying so.
class RubyDialog : public InsertionDialog {
    Q_OBJECT
public:
    RubyDialog(Prompter& prompter, QWidget* focusTarget, QWidget* parent = nullptr);

    // The page text's selection becomes the 親文字.
    void setBase(const QString& selected);

protected:
    QString fragment() const override;
    bool mayClose() override;

private:
    void updateOk();

    Prompter& prompter_;
    QLineEdit* base_;
    QLineEdit* reading_;
};

} // namespace pkp
