// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_head.h"
#include "project_types.h"
#include "result.h"

#include <QString>

#include <functional>
#include <span>

namespace pkp {

class ProjectDatabase;

// Asked before each file with the files done and the files in all; false stops the rewrite.
using RewriteProceed = std::function<bool(int done, int total)>;

enum class RewriteEnd { Done, Stopped };

// Gives index.htm and the file of every page in `pages` the head the site's settings ask for,
// each file replaced whole (temporary, then rename), the rest of its bytes kept; a file that
// already has it is not written. A page file the program did not lay out is written again as a
// save would write it, from its row and the text between its markers; one without markers, a
// missing one and a link out of the folder are left alone. Once every file is done the project
// records it; a stop or a failure leaves the rewrite to be finished, by the next open too.
Result<RewriteEnd> rewriteSiteHeads(ProjectDatabase& database, std::span<const PageRow> pages,
                                    const RewriteProceed& proceed = {});

// What became of the folder's robots.txt.
enum class RobotsFile { Unchanged, Written, Removed, TheirsLeft };
// Puts the program's robots.txt in `folder` when `wanted`, and removes it when not; a file of
// any other content is the user's and is never written over or removed.
Result<RobotsFile> updateRobotsFile(const QString& folder, bool wanted);

} // namespace pkp
