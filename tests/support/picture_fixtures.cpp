// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_fixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

namespace fixture {

namespace {

void put16(QByteArray& bytes, quint16 value)
{
    bytes += char(value >> 8);
    bytes += char(value & 0xFF);
}

void put32(QByteArray& bytes, quint32 value)
{
    put16(bytes, quint16(value >> 16));
    put16(bytes, quint16(value & 0xFFFF));
}

// One directory entry of 12 bytes. A value shorter than four bytes sits at the left of its field,
// so callers shift it up: orientation 6 is passed as 0x00060000.
void entry(QByteArray& tiff, quint16 tag, quint16 type, quint32 count, quint32 value)
{
    put16(tiff, tag);
    put16(tiff, type);
    put32(tiff, count);
    put32(tiff, value);
}

QByteArray segment(quint8 marker, const QByteArray& body)
{
    QByteArray bytes;
    bytes += char(0xFF);
    bytes += char(marker);
    // The length counts its own two bytes but not the marker: the 15 characters of "Shot by a
    // phone" give 17. A body may thus have at most 65533 bytes.
    put16(bytes, quint16(body.size() + 2));
    return bytes + body;
}

QByteArray encoded(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

void putLittle32(QByteArray& bytes, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes += char((value >> shift) & 0xFF);
}

QByteArray riffChunk(const char* type, const QByteArray& body)
{
    QByteArray bytes(type, 4);
    putLittle32(bytes, quint32(body.size()));
    bytes += body;
    // Chunks start at even offsets, and the padding is left out of the stated length: a body of 5
    // bytes says 5 and takes 14 in all.
    if (body.size() % 2)
        bytes += char(0);
    return bytes;
}

} // namespace

QImage quarteredPicture(QSize size, bool noise)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same grain on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const bool red = x < size.width() / 2 && y < size.height() / 2;
            const int grain = noise ? int(random.bounded(120)) : 0;
            line[x] = red ? qRgb(220, grain, grain) : qRgb(grain, grain, 220);
        }
    }
    return image;
}

bool isRedAt(const QImage& image, int x, int y)
{
    const QColor pixel = image.pixelColor(x, y);
    // Without grain the colours are 220 and 0, so these limits leave room for what lossy
    // compression changes.
    return pixel.red() > 150 && pixel.blue() < 100;
}

QByteArray exifSegment(int orientation)
{
    // Big-endian TIFF: IFD0 at 8 (four entries), the make at 62, the EXIF IFD at 74 with its
    // maker note at 92, the GPS IFD at 108 with its latitude at 138.
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
    put16(tiff, 4);
    entry(tiff, 0x010F, 2, 11, 62);
    entry(tiff, 0x0112, 3, 1, quint32(orientation) << 16);
    entry(tiff, 0x8769, 4, 1, 74);
    entry(tiff, 0x8825, 4, 1, 108);
    put32(tiff, 0);
    // Ten letters and a NUL make the 11 bytes the entry states; the second NUL brings the next
    // directory to the even offset 74.
    tiff += QByteArray(kCameraMake) + '\0' + '\0';
    put16(tiff, 1);
    entry(tiff, 0x927C, 7, 16, 92);
    put32(tiff, 0);
    tiff += kMakerNote;
    put16(tiff, 2);
    entry(tiff, 0x0001, 2, 2, quint32('N') << 24);
    entry(tiff, 0x0002, 5, 3, 138);
    put32(tiff, 0);
    // Degrees, minutes and seconds, each a fraction over 1: 24 bytes from 138 to 162.
    for (quint32 part : {35u, 39u, 29u}) {
        put32(tiff, part);
        put32(tiff, 1);
    }
    // The offsets above are written by hand, so a change in the length of the make or the maker
    // note has to move them too.
    Q_ASSERT(tiff.size() == 162);
    return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

QByteArray xmpSegment()
{
    // The explicit 29 keeps the NUL that ends the identifier, which a plain string conversion
    // would drop.
    return segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
                             QByteArray("<x:xmpmeta><rdf:Description ") + kXmpPlace +
                             "=\"35,39.5N\"/></x:xmpmeta>");
}

QByteArray withCameraData(const QByteArray& jpeg, int orientation)
{
    // The first two bytes are the start marker, so the input must be a whole JPEG; its own
    // segments follow the added ones.
    return jpeg.first(2) + exifSegment(orientation) + xmpSegment() +
           segment(0xFE, "Shot by a phone") + jpeg.sliced(2);
}

QByteArray jpegBytes(const QImage& image, int quality)
{
    return encoded(image, "jpeg", quality);
}

QByteArray pngWithTexts(const QImage& image)
{
    QImage texted = image;
    texted.setText(QStringLiteral("Comment"), QLatin1String(kPngPlace));
    texted.setText(QStringLiteral("Location"), QStringLiteral("東京都千代田区"));
    return encoded(texted, "png", -1);
}

QByteArray webpWithExif(const QImage& image)
{
    const QByteArray simple = encoded(image, "webp", 90);
    const QByteArray pictureChunk = simple.sliced(12); // the one VP8 or VP8L chunk
    QByteArray extended;
    // No other flag is set, so the image should have no alpha channel.
    extended += char(0x08); // EXIF present
    extended += QByteArray(3, '\0');
    // Each side is stored less one in three bytes, lowest first: 300 becomes 299, written 2B 01
    // 00.
    for (int side : {image.width() - 1, image.height() - 1}) {
        extended += char(side & 0xFF);
        extended += char((side >> 8) & 0xFF);
        extended += char((side >> 16) & 0xFF);
    }
    // Drops the marker and length (4 bytes) and the "Exif" prefix with its two NULs (6).
    const QByteArray exif = exifSegment(1).sliced(4 + 6); // the TIFF alone
    QByteArray body =
        QByteArray("WEBP") + riffChunk("VP8X", extended) + pictureChunk + riffChunk("EXIF", exif);
    QByteArray file("RIFF");
    putLittle32(file, quint32(body.size()));
    return file + body;
}

QByteArray animatedGif(int width, int height)
{
    QByteArray gif("GIF89a");
    gif += char(width & 0xFF);
    gif += char(width >> 8);
    gif += char(height & 0xFF);
    gif += char(height >> 8);
    gif += QByteArray("\x80\x00\x00", 3);             // a global table of two colours
    gif += QByteArray("\xFF\x00\x00\x00\x00\xFF", 6); // red, blue
    gif += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    for (char colour : {char(0), char(1)}) {
        gif += QByteArray("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8); // a tenth of a second
        gif += QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        // LZW with a code size of 2: clear, the colour, end.
        gif += char(0x02);
        gif += char(0x02);
        // Three-bit codes packed from the lowest bit: 4, the colour, 5. Red gives 44 01 and blue
        // 4C 01, the two bytes announced just before.
        gif += char(0x44 | (colour << 3));
        gif += char(0x01);
        gif += char(0x00);
    }
    gif += char(0x3B);
    return gif;
}

QList<int> jpegMarkers(const QByteArray& jpeg)
{
    QList<int> markers;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF) {
        const int marker = quint8(jpeg[at + 1]);
        markers << marker;
        // Compressed data follows the scan header and has no segment lengths to step by.
        if (marker == 0xDA)
            break;
        // The stored length includes its own two bytes, so only the marker's two are added.
        at += 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
    }
    return markers;
}

QList<QByteArray> pngChunks(const QByteArray& png)
{
    QList<QByteArray> chunks;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        chunks << png.sliced(at + 4, 4);
        // Twelve bytes hold the length, type and checksum around the data: the 13-byte header
        // chunk at 8 leads to 33.
        at += 12 + qFromBigEndian<quint32>(png.constData() + at);
    }
    return chunks;
}

QList<QByteArray> webpChunks(const QByteArray& webp)
{
    QList<QByteArray> chunks;
    for (qsizetype at = 12; at + 8 <= webp.size();) {
        chunks << webp.sliced(at, 4);
        const quint32 length = qFromLittleEndian<quint32>(webp.constData() + at + 4);
        // An odd length is followed by one padding byte, as riffChunk() writes it.
        at += 8 + length + (length & 1);
    }
    return chunks;
}

} // namespace fixture
