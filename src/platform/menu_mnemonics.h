// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMenuBar;

namespace pkp {

// Where two menus of `bar` share a mnemonic, each Alt+letter moves on to the next menu with it,
// round to the first again, whether a menu is open or all were closed in between. In an open
// menu Alt+letter always goes to the bar's menus, never to an entry with that letter. Call once
// the bar's menus are added.
void moveOnWithSharedMnemonics(QMenuBar* bar);

} // namespace pkp
