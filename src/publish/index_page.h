#pragma once

#include "project_types.h"
#include "text_file.h"

#include <span>

namespace pkp {

// The bytes of index.htm, CR LF after every line, from already trimmed fields and the pages
// (rows 1..n). The first marked alignment decides the wrapper: 1 <center>, 3 <div
// align=right>, else none. The pages of `fields` itself are not looked at.
QByteArray indexPageBytes(const MainPageState& fields, std::span<const PageRow> pages);
QByteArray indexPageBytes(const MainPageState& state);

// Writes folder + "index.htm"; folder ends with the separator.
Result<void> writeIndexPage(const QString& folder, const MainPageState& fields,
                            std::span<const PageRow> pages);
Result<void> writeIndexPage(const QString& folder, const MainPageState& state);

} // namespace pkp
