// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture_import.h"
#include "result.h"

namespace pkp {

class ProjectDatabase;

// Names in the project's settings table.
inline constexpr const char* kPictureShrinkSetting = "PictureShrink";
inline constexpr const char* kPictureLongSideSetting = "PictureLongSide";

// How the open project copies pictures in: as last chosen there, else shrinking to 1200.
PictureCopying pictureCopyingOf(ProjectDatabase& database);
Result<void> storePictureCopying(ProjectDatabase& database, const PictureCopying& copying);

} // namespace pkp
