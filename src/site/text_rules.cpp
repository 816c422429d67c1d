#include "text_rules.h"

namespace pkp {

bool isValidText(const QString& text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u',':
        case u'"':
        case u'<':
        case u'>':
        case 0x08:
        case 0x09:
        case 0x0A:
        case 0x0D:
            return false;
        default:
            break;
        }
    }
    return true;
}

QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace pkp
