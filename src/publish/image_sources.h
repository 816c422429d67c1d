// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

namespace pkp {

// The src values of the <img> tags in a page file, as written, decoded from code page 932.
QStringList imageSources(const QByteArray& page);

} // namespace pkp
