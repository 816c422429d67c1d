// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class QAction;
class QMenu;

namespace pkp {

// The seven colour entries mnu_Color 1..7 of a window's "ﾊﾞｯｸｶﾗｰ(&C)" submenu.
class ColorMenu {
public:
    // Adds the seven checkable entries to `menu`; their clicks are the caller's to connect.
    void build(QMenu* menu);
    QAction* entry(int number) const; // 1..7, nullptr otherwise

    // The lowest marked entry, 1 when none is marked.
    int colorChoice() const;
    // Clears all seven marks, then marks `number`, or entry 1 when it is out of range.
    void setColorChoice(int number);

private:
    QList<QAction*> entries_;
};

} // namespace pkp
