// SPDX-License-Identifier: GPL-3.0-or-later
#include "incoming_text.h"

namespace pkp {

// Turns CR LF into "\n" before lone CR, or each pair would give two breaks: "a\r\nb" becomes
// "a\nb".
QString incomingText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace pkp
