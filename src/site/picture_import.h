// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QString>

namespace pkp {

// A name a page can show as a picture: .png .jpg .jpeg .gif .webp .svg, letter case aside.
bool isPictureFileName(const QString& name);

// The name a picture from outside takes in `folder`: its own when it is free and safe for a
// web server (ASCII letters, digits, "-", "_", "."; not hidden), else the first free
// "img0001" + its extension in lower case.
QString freePictureName(const QString& folder, const QString& ownName);

// A picked picture as the page refers to it. One inside `folder` (where it really lies) is
// named relative to it; one outside is first copied in under freePictureName(), never over a
// file that is there. Fails with the reason when it is no picture or the copy fails; nothing
// is left behind then.
Result<QString> placePicture(const QString& folder, const QString& picked);

} // namespace pkp
