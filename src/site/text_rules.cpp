// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_rules.h"

#include <cstdint>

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
    // Every refused character lies below '@': one bit each, as a list of tens of thousands
    // of titles is checked at every open.
    constexpr std::uint64_t kRefused = (1ull << ',') | (1ull << '"') | (1ull << '<') |
                                       (1ull << '>') | (1ull << 0x08) | (1ull << 0x09) |
                                       (1ull << 0x0A) | (1ull << 0x0D);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 64 && ((kRefused >> u) & 1))
            return false;
    }
    return true;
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
