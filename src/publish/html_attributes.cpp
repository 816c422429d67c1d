// SPDX-License-Identifier: GPL-3.0-or-later
#include "html_attributes.h"

namespace pkp {

// Writes a value bare where that is enough and otherwise picks the kind of quote that the value
// itself does not hold.
bool needsAttributeQuotes(QStringView value)
{
    if (value.isEmpty())
        return true;
    for (QChar c : value) {
        switch (c.unicode()) {
        case ' ':
        case '\t':
        case '\n':
        case '\f':
        case '\r':
        case '"':
        case '\'':
        case '=':
        case '<':
        case '>':
        case '`':
            return true;
        default:
            break;
        }
    }
    return false;
}

QString attributeValue(const QString& value)
{
    if (!needsAttributeQuotes(value))
        return value;
    if (!value.contains(u'"'))
        return u'"' + value + u'"';
    if (!value.contains(u'\''))
        return u'\'' + value + u'\'';
    // With both kinds inside, only the double quotes are replaced: they alone would end the value
    // early, while single ones may stay.
    QString escaped = value;
    escaped.replace(u'"', QStringLiteral("&quot;"));
    return u'"' + escaped + u'"';
}

} // namespace pkp
