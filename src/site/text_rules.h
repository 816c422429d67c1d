// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace pkp {

// One of , " < > backspace tab LF CR, which no title or link text may hold.
bool isRefusedCharacter(QChar c);

// False as soon as the text holds one of , " < > backspace tab LF CR.
bool isValidText(const QString& text);

// Puts a space in place of every character isValidText refuses; true when one was there.
bool replaceRefusedCharacters(QString& text);

// Removes leading and trailing half-width spaces only; tabs, breaks and U+3000 stay.
QString trimSpaces(const QString& text);

} // namespace pkp
