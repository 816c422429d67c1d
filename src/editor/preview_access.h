// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

class QTextDocument;

namespace pkp {

// What a screen reader reads of a scroll area that shows a document it may not change.
class ReadableView {
public:
    virtual ~ReadableView() = default;
    virtual QTextDocument* document() const = 0;
    virtual QString toPlainText() const = 0;
    // Where the character at `position` stands in the viewport; null where it is not shown.
    virtual QRect placeOf(int position) const = 0;
};

// Lets screen readers meet every scroll area that is a ReadableView as a document they can
// read but not change.
void installPreviewAccessibility();

} // namespace pkp
