#pragma once

#include "project_types.h"
#include "text_file.h"

namespace pkp {

// The text of index.htm, CR LF after every line, from an already trimmed state.
// The first marked alignment decides the wrapper: 1 <center>, 3 <div align=right>, else none.
QString indexPageText(const MainPageState& state);

// Writes folder + "index.htm"; folder ends with the separator.
Result<void> writeIndexPage(const QString& folder, const MainPageState& state);

} // namespace pkp
