// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace pkp {

// What a picture's bytes say it is, whatever its name says.
enum class PictureFormat { Jpeg, Png, Webp, Gif, Other };
PictureFormat pictureFormat(QByteArrayView bytes);

// True for a PNG or WebP of more than one frame, which scaling one frame would stop.
bool isAnimation(QByteArrayView bytes);

// The orientation a JPEG's EXIF asks for, 1 to 8 as EXIF numbers them; 1 when it asks none.
int jpegOrientation(QByteArrayView jpeg);

// The picture with nothing but what draws it: a JPEG keeps its JFIF, colour profile and Adobe
// segments (EXIF, XMP, IPTC, maker segments and comments go, an orientation other than 1 stays
// alone in a small EXIF of its own); a PNG keeps the chunks of pixels, colour and animation
// (text, EXIF and time go); a WebP loses its EXIF and XMP. The pixels' bytes are never touched,
// so the result is never larger. None when the bytes are not such a picture or are cut short.
std::optional<QByteArray> withoutCameraData(QByteArrayView bytes);

} // namespace pkp
