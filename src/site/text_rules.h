#pragma once

#include <QString>

namespace pkp {

// False as soon as the text holds one of , " < > backspace tab LF CR.
bool isValidText(const QString& text);

// Removes leading and trailing half-width spaces only; tabs, breaks and U+3000 stay.
QString trimSpaces(const QString& text);

} // namespace pkp
