// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPlainTextEdit;

namespace pkp {

// The page text as the box holds it: its paragraph breaks as "\n", every other character
// as typed (toPlainText() would turn U+00A0 into a blank and U+2028 into a line break).
QString boxText(const QPlainTextEdit& box);

// Shift+Enter breaks the line as Enter does, so it becomes a line break of the file and
// not a line separator character that a browser does not show.
void breakLinesWithShiftEnter(QPlainTextEdit& box);

} // namespace pkp
