// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace pkp {

// Whether a browser would cut or misread `value` written without quotes: it is empty or holds
// white space, a quote, "=", "<", ">" or "`".
bool needsAttributeQuotes(QStringView value);

// `value` as an attribute value: exactly as given where it needs no quotes, else in double
// quotes (single ones when it holds a double quote, which is written as &quot; if it holds both).
QString attributeValue(const QString& value);

} // namespace pkp
