// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture_import.h"
#include "result.h"

#include <QString>

namespace pkp {

// placePicture() with the copy made ready for the web as `copying` says: JPEG, PNG and WebP
// through webPicture(), GIF and SVG as they are. A picture inside the folder is named, as ever,
// and never changed. Safe to call off the window's thread.
Result<QString> copyPictureIn(const QString& folder, const QString& picked,
                              const PictureCopying& copying);

} // namespace pkp
