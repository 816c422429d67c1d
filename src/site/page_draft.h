// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace pkp {

// What the editor shows of a page, and what it hands back to be saved.
struct PageDraft {
    QString title;
    QString text; // "\n" line breaks
    int color = 1;

    bool operator==(const PageDraft&) const = default;
};

} // namespace pkp
