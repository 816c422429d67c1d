// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QByteArray>

namespace pkp {

// JPEG's quality when a photo is written anew: small enough for the web, with no blocks seen.
inline constexpr int kJpegQuality = 85;

// A JPEG, PNG or WebP as it goes on the site: without camera data, and when its longer side
// passes `longSide`, scaled to it with the orientation its EXIF asks for applied, in its own
// format. The scaled picture is taken only when smaller than the original without camera data;
// an animation or a picture that cannot be decoded keeps its pixels as they are. Fails when
// the bytes are no JPEG, PNG or WebP.
Result<QByteArray> webPicture(const QByteArray& original, int longSide);

} // namespace pkp
