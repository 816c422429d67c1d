// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Pictures made in the test, as a phone, a screenshot tool or an old web page leaves them.
namespace fixture {

// Words the camera data below carries, none of which a copy for the web may keep.
inline constexpr const char* kCameraMake = "PhoneMaker";
inline constexpr const char* kMakerNote = "SECRET-MAKERNOTE";
inline constexpr const char* kXmpPlace = "exif:GPSLatitude";
inline constexpr const char* kPngPlace = "Taken at 35.6N 139.7E";

// A picture whose top left quarter is red and the rest blue, so that a turn shows; `noise`
// adds grain, which makes it compress badly.
QImage quarteredPicture(QSize size, bool noise = false);
// True when the picture's top left / top right pixels are red, as the quartered one turned.
bool isRedAt(const QImage& image, int x, int y);

// An EXIF segment (APP1) with the orientation, the camera's make, a maker note and a GPS
// position; and an XMP segment that names the place again.
QByteArray exifSegment(int orientation);
QByteArray xmpSegment();
// The JPEG with those segments put right after its start.
QByteArray withCameraData(const QByteArray& jpeg, int orientation);

QByteArray jpegBytes(const QImage& image, int quality);
// A PNG with text chunks (one in Japanese, so an iTXt) naming the place.
QByteArray pngWithTexts(const QImage& image);
// A WebP in its extended form with an EXIF chunk that carries the camera data.
QByteArray webpWithExif(const QImage& image);
// An animated GIF of two frames of one pixel each on a `width` by `height` screen.
QByteArray animatedGif(int width, int height);

// The JPEG's header segments' markers (0xE0 for APP0 ...), in order, up to the first scan.
QList<int> jpegMarkers(const QByteArray& jpeg);
// The PNG's chunk types, in order; the WebP's chunk types likewise.
QList<QByteArray> pngChunks(const QByteArray& png);
QList<QByteArray> webpChunks(const QByteArray& webp);

} // namespace fixture
