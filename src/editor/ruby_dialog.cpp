// SPDX-License-Identifier: GPL-3.0-or-later
#include "ruby_dialog.h"

#include "editor_messages.h"
#include "markup_fragments.h"
#include "prompter.h"
#include "text.h"
#include "text_rules.h"
#include "ui_metrics.h"
#include "widget_kit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pkp {

namespace {

// Builds one ruby fragment from two text boxes. Each edit of either box runs updateOk(), which
// enables OK only while both hold something besides spaces. mayClose() refuses while a box holds
// markup characters, and fragment() hands both texts to rubyFragment() as typed, without the
// trimming that updateOk() applies for its test. The prompter is kept by reference, so it must
// outlive the dialog.
QLabel* addLabel(QWidget* parent, const char* caption, QLineEdit* buddy, QRect place)
{
    auto* label = new QLabel(text(caption), parent);
    label->setBuddy(buddy);
    label->setGeometry(place);
    return label;
}

} // namespace

RubyDialog::RubyDialog(Prompter& prompter, QWidget* focusTarget, QWidget* parent)
    : InsertionDialog("frm_Ruby", focusTarget, parent), prompter_(prompter)
{
    setFixedSize(twipsSize(6150, 1905));
    base_ = addLineEdit(this, "txt_RubyBase", msg::kRubyBase, 1320, 240, 4575);
    reading_ = addLineEdit(this, "txt_RubyText", msg::kRubyText, 1320, 720, 4575);
    addLabel(this, msg::kRubyBase, base_, twipsRect(240, 240, 1020, 375));
    addLabel(this, msg::kRubyText, reading_, twipsRect(240, 720, 1020, 375));
    // The buttons have to exist before the loop below, which finds them by object name to give
    // them their captions and places.
    addButtons(3480, 4560, 1320);
    // The captions of this dialog are the usual Japanese ones; キャンセル needs the wider button.
    struct Button {
        const char* name;
        const char* caption;
        QRect place;
    };
    // In twips, Cancel ends at 4560 + 1335 = 5895, the same right edge as the boxes at 1320 +
    // 4575.
    for (const Button& b :
         {Button{"cmd_Ok", msg::kRubyOk, twipsRect(3480, 1320, 975, 375)},
          Button{"cmd_Cancel", msg::kRubyCancel, twipsRect(4560, 1320, 1335, 375)}}) {
        auto* button = findChild<QPushButton*>(QLatin1String(b.name));
        button->setText(text(b.caption));
        button->setAccessibleName(text(b.caption));
        button->setGeometry(b.place);
    }
    connect(base_, &QLineEdit::textChanged, this, &RubyDialog::updateOk);
    connect(reading_, &QLineEdit::textChanged, this, &RubyDialog::updateOk);
    base_->setFocus();
}

void RubyDialog::setBase(const QString& selected)
{
    base_->setText(selected);
    // A selection of spaces alone leaves the focus where it is, as the base still has to be typed.
    if (!trimSpaces(selected).isEmpty())
        reading_->setFocus();
}

void RubyDialog::updateOk()
{
    setOkEnabled(!trimSpaces(base_->text()).isEmpty() && !trimSpaces(reading_->text()).isEmpty());
}

QString RubyDialog::fragment() const
{
    return rubyFragment(base_->text(), reading_->text());
}

bool RubyDialog::mayClose()
{
    // The base is checked first and the loop stops at the first box refused, so one attempt to
    // close gives one warning and leaves the cursor in the box it names.
    for (QLineEdit* box : {base_, reading_}) {
        if (holdsMarkupCharacters(box->text())) {
            prompter_.showWarning(text(msg::kMarkupCharacters).arg(box->accessibleName()));
            box->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace pkp
