// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_rules.h"

#include <algorithm>

namespace pkp {

bool isRefusedCharacter(QChar c)
{
    switch (c.unicode()) {
    case u',':
    case u'"':
    case u'<':
    case u'>':
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0D:
        return true;
    default:
        return false;
    }
}

bool isValidText(const QString& text)
{
    return std::none_of(text.cbegin(), text.cend(), isRefusedCharacter);
}

bool replaceRefusedCharacters(QString& text)
{
    // Valid text leaves before the loop below, whose non-const iteration would detach a shared
    // string for nothing.
    if (isValidText(text))
        return false;
    // One space for each refused character, so length and positions stay: "a<b" becomes "a b".
    for (QChar& c : text) {
        if (isRefusedCharacter(c))
            c = QLatin1Char(' ');
    }
    return true;
}

QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The bound matters for text of spaces only: `begin` reaches `end`, the second loop does not
    // run and the result is empty.
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace pkp
