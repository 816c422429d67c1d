// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_head.h"
#include "result.h"

namespace pkp {

class ProjectDatabase;

// Names in the project's settings table.
inline constexpr const char* kPhoneSetting = "PhoneLayout";
inline constexpr const char* kCharsetSetting = "CharsetInPage";
inline constexpr const char* kRobotsSetting = "NoSearchEngines";
// The head every page file and index.htm carry, once a rewrite has reached them all. While
// it differs from the settings a rewrite is unfinished, and the next open finishes it.
inline constexpr const char* kHeadWrittenSetting = "HeadWritten";

// The site settings of the open project; all off for a project that has none, or whose
// settings cannot be read (its files then stay as the program always wrote them).
PageHead siteHeadOf(ProjectDatabase& database);
// Stores the settings; the files still carry the head they had until the rewrite is done.
Result<void> storeSiteHead(ProjectDatabase& database, const PageHead& head);
// Records that every file now carries `head`.
Result<void> storeHeadWritten(ProjectDatabase& database, const PageHead& head);
// True when the files may carry another head than the settings ask for.
bool headRewritePending(ProjectDatabase& database);

// What a project made with File > new starts with.
PageHead newProjectHead();

} // namespace pkp
