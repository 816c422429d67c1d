// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace pkp {

// Runs a keyring request and waits for `finished` while the window's events go on. A keyring
// that first asks the user (to unlock it) can take long: after a moment a small window says
// what is awaited, and its "キャンセル" ends the wait. False when the user ended it.
bool waitForKeyring(QObject& job, const char* finishedSignal, const std::function<void()>& start,
                    int noticeAfterMs = 700);

} // namespace pkp
