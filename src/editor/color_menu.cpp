// SPDX-License-Identifier: GPL-3.0-or-later
#include "color_menu.h"

#include "text.h"

#include <QAction>
#include <QMenu>

namespace pkp {

namespace {

// Fills a menu with numbered, checkable colour entries and reads or sets the marked one. Entry n
// is kept at index n - 1 of entries_, so the captions' order fixes the numbers.
constexpr const char* kCaptions[] = {"&1 ｸﾞﾚｰ",    "&2 ｵﾌﾎﾜｲﾄ",     "&3 ﾗｲﾄｲｴﾛｰ", "&4 ｲｴﾛｰ",
                                     "&5 ﾗｲﾄﾌﾞﾙｰ", "&6 ﾐﾃﾞｨｱﾑﾌﾞﾙｰ", "&7 ｵﾚﾝｼﾞ"};

} // namespace

void ColorMenu::build(QMenu* menu)
{
    // Only the list is emptied; actions added earlier stay in their menu.
    entries_.clear();
    int number = 0;
    for (const char* caption : kCaptions) {
        QAction* action = menu->addAction(text(caption));
        action->setObjectName(QStringLiteral("mnu_Color_%1").arg(++number));
        action->setCheckable(true);
        action->setData(number);
        entries_.append(action);
    }
}

QAction* ColorMenu::entry(int number) const
{
    return (number >= 1 && number <= entries_.size()) ? entries_[number - 1] : nullptr;
}

int ColorMenu::colorChoice() const
{
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->isChecked())
            return i + 1;
    }
    return 1;
}

void ColorMenu::setColorChoice(int number)
{
    // Before build() there is no entry to fall back on, and index 0 would be out of range.
    if (entries_.isEmpty())
        return;
    // The entries are in no exclusive group, so the old mark has to be cleared by hand.
    for (QAction* action : entries_)
        action->setChecked(false);
    const int marked = (number >= 1 && number <= entries_.size()) ? number : 1;
    entries_[marked - 1]->setChecked(true);
}

} // namespace pkp
