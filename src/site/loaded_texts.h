// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project_types.h"

#include <QString>

#include <vector>

namespace pkp {

// A project from elsewhere may hold in its titles, page file names and back link what no
// entry check lets through (a line break writes lines of its own into index.htm): each such
// character becomes a space before anything shows or writes it. Returns the message naming what
// changed, or empty text when nothing did.
QString replaceRefusedInLoaded(MainRecord& record, std::vector<PageRow>& pages);

} // namespace pkp
