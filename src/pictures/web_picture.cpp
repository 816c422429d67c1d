// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_picture.h"

#include "picture_metadata.h"
#include "pictures_messages.h"
#include "text.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace pkp {

namespace {

// Makes a web-ready copy of a picture held in memory. webPicture() recognises the format from the
// bytes, strips them with withoutCameraData(), and scales the result down if its longer side
// exceeds the limit. A format without a name here is refused, while trouble in the scaling steps
// falls back to the stripped bytes at full size. The same format name serves for reading and
// writing, so the kind of picture does not change.
const char* formatName(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Jpeg:
        return "jpeg";
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Webp:
        return "webp";
    case PictureFormat::Gif:
    case PictureFormat::Other:
        break;
    }
    return nullptr;
}

// The stored size scaled so that its longer side is `longSide`; the orientation turns it later.
QSize scaledTo(QSize stored, int longSide)
{
    // For 4000 x 3000 and a long side of 1600 the factor is 0.4, giving 1600 x 1200. For 5000 x 1
    // the height would round to 0, so it is held at 1.
    const double factor = double(longSide) / qMax(stored.width(), stored.height());
    return {qMax(1, int(std::lround(stored.width() * factor))),
            qMax(1, int(std::lround(stored.height() * factor)))};
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, format);
    // PNG is lossless and Qt takes quality there as a compression setting, so it keeps the
    // default; WebP shares the JPEG value.
    if (qstrcmp(format, "png") != 0)
        writer.setQuality(kJpegQuality);
    writer.setOptimizedWrite(true);
    if (!writer.write(image))
        return {};
    return bytes;
}

} // namespace

Result<QByteArray> webPicture(const QByteArray& original, int longSide)
{
    const PictureFormat format = pictureFormat(original);
    const char* name = formatName(format);
    std::optional<QByteArray> clean = name ? withoutCameraData(original) : std::nullopt;
    if (!clean)
        return failure(text(msg::kPictureUnreadable));

    // The buffer reads from these very bytes, not a copy, so they must stay in place until the
    // reader is done.
    QBuffer device(&*clean);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, name);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // An unknown size, a picture already within the limit (exactly equal included) and an
    // animation skip re-encoding; a single read() would keep just one frame of an animation.
    if (!stored.isValid() || qMax(stored.width(), stored.height()) <= longSide ||
        isAnimation(*clean))
        return std::move(*clean);
    reader.setScaledSize(scaledTo(stored, longSide));
    const QImage image = reader.read();
    if (image.isNull())
        return std::move(*clean);
    // Qt's writers add the picture's texts again: they go as the original's did.
    const std::optional<QByteArray> scaled = withoutCameraData(encoded(image, name));
    // Fewer pixels can still take more bytes once encoded again, so the scaled picture is used
    // only when it is strictly smaller.
    if (!scaled || scaled->size() >= clean->size())
        return std::move(*clean);
    return *scaled;
}

} // namespace pkp
