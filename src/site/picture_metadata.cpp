// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_metadata.h"

#include <QtEndian>

#include <array>

namespace pkp {

namespace {

// Recognises a picture by its leading bytes and rebuilds JPEG, PNG and WebP data from only the
// blocks that are to stay, copying those it keeps. The public functions go through pictureFormat
// first, and its signature checks guarantee the opening bytes that the format functions then take
// without a size check of their own. Reading the orientation and stripping a JPEG share
// walkJpegHeader, which hands each segment to a visitor. No state outlives a call.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr char kExifHeader[] = "Exif\0\0"; // six bytes with both zeros

// Checks no bounds: the caller must know that two bytes stand at `at`, as the loop condition in
// walkJpegHeader ensures.
quint16 bigEndian16(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.data() + at);
}

// Reads the TIFF structure inside an EXIF segment: IFD0's orientation tag, if it is sound.
int tiffOrientation(QByteArrayView tiff)
{
    // Eight bytes hold the byte order, the magic number and the offset of IFD0; having them also
    // keeps `tiff.size() - 2` below from going negative.
    if (tiff.size() < 8)
        return 1;
    const bool little = tiff.startsWith("II");
    if (!little && !tiff.startsWith("MM"))
        return 1;
    auto read16 = [&](qsizetype at) -> quint32 {
        return little ? qFromLittleEndian<quint16>(tiff.data() + at)
                      : qFromBigEndian<quint16>(tiff.data() + at);
    };
    auto read32 = [&](qsizetype at) -> quint32 {
        return little ? qFromLittleEndian<quint32>(tiff.data() + at)
                      : qFromBigEndian<quint32>(tiff.data() + at);
    };
    const quint32 ifd = read32(4);
    // The offset counts from the start of the TIFF data and must leave room for the two-byte entry
    // count.
    if (ifd > quint32(tiff.size() - 2))
        return 1;
    const quint32 count = read16(ifd);
    for (quint32 n = 0; n < count; ++n) {
        // Twelve-byte entries follow the count: with the IFD at 8, entry 0 starts at 10 and entry
        // 1 at 22.
        const qsizetype entry = qsizetype(ifd) + 2 + 12 * qsizetype(n);
        // The count comes from the file and may promise more entries than there are bytes, so each
        // entry is checked before it is read.
        if (entry + 12 > tiff.size())
            return 1;
        // Tag 0x0112 is the orientation and type 3 a 16-bit number, which fills the first two
        // bytes of the value field in either byte order.
        if (read16(entry) == 0x0112 && read16(entry + 2) == 3) {
            const quint32 value = read16(entry + 8);
            return value >= 1 && value <= 8 ? int(value) : 1;
        }
    }
    return 1;
}

// One marker segment of a JPEG's header, its two length bytes included in `size`.
struct Segment {
    quint8 marker;
    qsizetype start; // at the 0xFF
    qsizetype size;  // marker and length bytes included
    // Skips two marker and two length bytes; walkJpegHeader passes on no segment smaller than
    // four, so the length cannot be negative.
    QByteArrayView body(QByteArrayView jpeg) const { return jpeg.sliced(start + 4, size - 4); }
};

// Walks the segments before the first scan; false when the header is cut short.
template <typename Visit>
bool walkJpegHeader(QByteArrayView jpeg, qsizetype& scanStart, Visit visit)
{
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (quint8(jpeg[at]) != 0xFF)
            return false;
        const quint8 marker = quint8(jpeg[at + 1]);
        // JPEG allows extra 0xFF bytes before a marker. Moving one byte on makes the second 0xFF
        // the new candidate start, so fill bytes belong to no segment.
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA) { // start of scan: the rest is pixels
            scanStart = at;
            return true;
        }
        // The stored length counts its own two bytes but not the marker: a length of 16 gives a
        // size of 18. A length under 2 is refused below.
        const qsizetype size = 2 + bigEndian16(jpeg, at + 2);
        if (size < 4 || at + size > jpeg.size())
            return false;
        visit(Segment{marker, at, size});
        at += size;
    }
    return false;
}

// Other data such as XMP also uses marker 0xE1, so the header decides. Its size is given because
// the zeros would end a plain C string early.
bool isExifSegment(const Segment& segment, QByteArrayView jpeg)
{
    return segment.marker == 0xE1 && segment.body(jpeg).startsWith(QByteArrayView(kExifHeader, 6));
}

bool keepsJpegSegment(const Segment& segment, QByteArrayView jpeg)
{
    const QByteArrayView body = segment.body(jpeg);
    switch (segment.marker) {
    case 0xE0: // JFIF
        return true;
    case 0xE2: // only the colour profile; multi-picture data holds further pictures
        return body.startsWith("ICC_PROFILE");
    case 0xEE: // Adobe: how the colours are stored
        return body.startsWith("Adobe");
    case 0xFE: // comment
        return false;
    default:
        // Outside the application range 0xE0 to 0xEF everything stays, such as the quantisation
        // tables at 0xDB; inside it, what no case above names goes, such as 0xED.
        return segment.marker < 0xE0 || segment.marker > 0xEF;
    }
}

// Builds 36 bytes: the marker and a length of 0x22, which is 34 = 2 + 6 + 8 + 10 + 2 + 6. Adding
// or removing a byte means changing that length too. The orientation must be 1 to 8 to fit its
// single byte.
QByteArray orientationSegment(int orientation)
{
    QByteArray segment("\xFF\xE1\x00\x22", 4);
    segment += QByteArrayView(kExifHeader, 6);
    segment += QByteArrayView("MM\x00\x2A\x00\x00\x00\x08", 8); // TIFF header, IFD0 at 8
    segment += QByteArrayView("\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01", 10);
    segment += char(0);
    segment += char(orientation);
    segment += QByteArrayView("\x00\x00\x00\x00\x00\x00", 6); // value padding, no next IFD
    return segment;
}

std::optional<QByteArray> jpegWithoutCameraData(QByteArrayView jpeg)
{
    const int orientation = jpegOrientation(jpeg);
    QByteArray kept = QByteArray(jpeg.first(2).data(), 2);
    kept.reserve(jpeg.size());
    // Orientation 1 is the default and needs no tag. Otherwise the small segment takes the place
    // of the first EXIF segment, the same one jpegOrientation read, and the flag stops a second.
    bool orientationKept = orientation == 1;
    qsizetype scanStart = 0;
    const bool whole = walkJpegHeader(jpeg, scanStart, [&](const Segment& segment) {
        if (!orientationKept && isExifSegment(segment, jpeg)) {
            kept += orientationSegment(orientation);
            orientationKept = true;
        }
        if (keepsJpegSegment(segment, jpeg))
            kept += jpeg.sliced(segment.start, segment.size);
    });
    if (!whole)
        return std::nullopt;
    kept += jpeg.sliced(scanStart);
    return kept;
}

bool keepsPngChunk(QByteArrayView type)
{
    static constexpr std::array<const char*, 15> kKept = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS",
                                                          "cHRM", "gAMA", "iCCP", "sBIT", "sRGB",
                                                          "cICP", "bKGD", "pHYs", "acTL", "fcTL"};
    if (type == "fdAT")
        return true;
    for (const char* kept : kKept) {
        if (type == kept)
            return true;
    }
    return false;
}

std::optional<QByteArray> pngWithoutCameraData(QByteArrayView png)
{
    QByteArray kept(png.first(8).data(), 8);
    kept.reserve(png.size());
    qsizetype at = 8;
    // Twelve bytes are the smallest chunk: length, type and checksum around no data.
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.data() + at);
        // Comparing with the bytes left, rather than adding to `at`, keeps a huge length from
        // overflowing.
        if (length > quint32(png.size() - at - 12))
            return std::nullopt;
        const QByteArrayView type = png.sliced(at + 4, 4);
        const qsizetype size = 12 + qsizetype(length);
        // The checksum covers only the chunk's own type and data, so it stays valid when
        // neighbours are dropped.
        if (keepsPngChunk(type))
            kept += png.sliced(at, size);
        if (type == "IEND") // what follows the end is no part of the picture
            return kept;
        at += size;
    }
    return std::nullopt;
}

std::optional<QByteArray> webpWithoutCameraData(QByteArrayView webp)
{
    QByteArray kept(webp.first(12).data(), 12);
    kept.reserve(webp.size());
    // The RIFF size counts from byte 8: a field of 100 puts the end at 108. Bytes beyond that end
    // are not copied.
    const qsizetype end =
        qMin(webp.size(), 8 + qsizetype(qFromLittleEndian<quint32>(webp.data() + 4)));
    qsizetype at = 12;
    qsizetype extendedFlags = -1; // where VP8X's flags stand in `kept`
    while (at + 8 <= end) {
        const QByteArrayView type = webp.sliced(at, 4);
        const quint32 length = qFromLittleEndian<quint32>(webp.data() + at + 4);
        // Odd payloads are padded to an even length: 5 bytes of data take 8 + 5 + 1 = 14.
        const qsizetype size = 8 + qsizetype(length) + (length & 1);
        // The pad byte is left out of this check, so a last chunk lacking it is accepted; the qMin
        // below then copies only what is there.
        if (qsizetype(length) > end - at - 8)
            return std::nullopt;
        // The flags are the first payload byte, after the eight header bytes. The position is
        // taken in `kept`, before appending, because dropped chunks shift it from that in `webp`.
        if (type == "VP8X" && length >= 1)
            extendedFlags = kept.size() + 8;
        if (type != "EXIF" && type != "XMP ")
            kept += webp.sliced(at, qMin(size, end - at));
        at += size;
    }
    // Refuses one to seven stray bytes, too few for a chunk header, and a file of which only the
    // RIFF header would remain.
    if (at < end || kept.size() == 12)
        return std::nullopt;
    // The flags must agree with the chunks that are left: 0x2C becomes 0x20.
    if (extendedFlags >= 0)
        kept[extendedFlags] = char(quint8(kept[extendedFlags]) & ~0x0C); // EXIF and XMP flags
    qToLittleEndian<quint32>(quint32(kept.size() - 8), kept.data() + 4);
    return kept;
}

} // namespace

PictureFormat pictureFormat(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return PictureFormat::Jpeg;
    if (bytes.startsWith(QByteArrayView(kPngSignature, 8)))
        return PictureFormat::Png;
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.sliced(8, 4) == "WEBP")
        return PictureFormat::Webp;
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return PictureFormat::Gif;
    return PictureFormat::Other;
}

bool isAnimation(QByteArrayView bytes)
{
    switch (pictureFormat(bytes)) {
    case PictureFormat::Png:
        // The animation control comes before the first pixels.
        for (qsizetype at = 8; at + 12 <= bytes.size();) {
            const QByteArrayView type = bytes.sliced(at + 4, 4);
            if (type == "acTL")
                return true;
            if (type == "IDAT")
                return false;
            at += 12 + qsizetype(qFromBigEndian<quint32>(bytes.data() + at));
        }
        return false;
    case PictureFormat::Webp:
        // The flags stand at byte 20, after the 12-byte RIFF header and the 8-byte chunk header,
        // hence the minimum of 21; 0x02 marks animation.
        return bytes.size() >= 21 && bytes.sliced(12, 4) == "VP8X" && (quint8(bytes[20]) & 0x02);
    case PictureFormat::Jpeg:
    case PictureFormat::Gif:
    case PictureFormat::Other:
        break;
    }
    return false;
}

int jpegOrientation(QByteArrayView jpeg)
{
    if (pictureFormat(jpeg) != PictureFormat::Jpeg)
        return 1;
    int orientation = 1;
    bool seen = false;
    qsizetype scanStart = 0;
    // The result of the walk is ignored, so an orientation found before a damaged segment still
    // counts.
    walkJpegHeader(jpeg, scanStart, [&](const Segment& segment) {
        // The first EXIF segment is the one readers go by.
        if (!seen && isExifSegment(segment, jpeg)) {
            seen = true;
            // Dropping the six header bytes makes offsets count from the TIFF data, as its IFD
            // offset does.
            orientation = tiffOrientation(segment.body(jpeg).sliced(6));
        }
    });
    return orientation;
}

std::optional<QByteArray> withoutCameraData(QByteArrayView bytes)
{
    switch (pictureFormat(bytes)) {
    case PictureFormat::Jpeg:
        return jpegWithoutCameraData(bytes);
    case PictureFormat::Png:
        return pngWithoutCameraData(bytes);
    case PictureFormat::Webp:
        return webpWithoutCameraData(bytes);
    case PictureFormat::Gif:
    case PictureFormat::Other:
        break;
    }
    return std::nullopt;
}

} // namespace pkp
