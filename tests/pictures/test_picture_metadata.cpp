// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_fixtures.h"
#include "picture_metadata.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

using namespace pkp;

// What a picture loses on its way to the site: everything but what draws it.
class TestPictureMetadata : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void jpegLosesCameraData_data();
    void jpegLosesCameraData();
    void jpegKeepsColourProfileOnly();
    void pngLosesTexts();
    void webpLosesExif();
    void animationsAreTold();
    void damagedOrOtherIsRefused_data();
    void damagedOrOtherIsRefused();
};

namespace {

// Auto transform stays off, so pixels come back as stored whatever the EXIF orientation says, and
// a turned copy can be compared with its unturned source. Bytes that can't be read give a null
// image.
QImage decoded(const QByteArray& bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setAutoTransform(false);
    return reader.read();
}

// A failed QVERIFY2 returns from this helper only: the test is marked as failed, yet its caller
// runs on. The word that was found is the message.
void verifyNoCameraWords(const QByteArray& bytes)
{
    for (const char* word :
         {fixture::kCameraMake, fixture::kMakerNote, fixture::kXmpPlace, fixture::kPngPlace})
        QVERIFY2(!bytes.contains(word), word);
}

// Runs from the first start-of-scan marker, FF DA, to the end of the file. The bytes must contain
// that marker, since sliced() does not accept the -1 of a failed search.
QByteArray afterFirstScan(const QByteArray& jpeg)
{
    return jpeg.sliced(jpeg.indexOf("\xFF\xDA"));
}

// The length counts the body alone, not type or check sum: a body of 8 bytes is written as 00 00
// 00 08 and makes a chunk of 20 bytes. The type must be four letters.
QByteArray pngChunk(const char* type, const QByteArray& body)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), chunk.data());
    return chunk + type + body + QByteArray(4, '\0'); // the check sum is not read here
}

} // namespace

void TestPictureMetadata::jpegLosesCameraData_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QList<int>>("app1Sizes"); // what is left of EXIF, marker included
    QTest::newRow("upright: no EXIF at all") << 1 << QList<int>{};
    // The 36 bytes are marker 2, length 2, "Exif" with two NULs 6, TIFF header 8, entry count 2,
    // one entry 12 and the offset of the next directory 4.
    QTest::newRow("turned: the orientation alone") << 6 << QList<int>{36};
    QTest::newRow("mirrored and turned") << 7 << QList<int>{36};
}

void TestPictureMetadata::jpegLosesCameraData()
{
    QFETCH(int, orientation);
    QFETCH(QList<int>, app1Sizes);
    const QByteArray plain = fixture::jpegBytes(fixture::quarteredPicture({64, 48}), 90);
    const QByteArray phone = fixture::withCameraData(plain, orientation);
    // Checks the fixture first; otherwise the comparison after the removal could pass on a photo
    // that never had this orientation.
    QCOMPARE(jpegOrientation(phone), orientation);

    const std::optional<QByteArray> clean = withoutCameraData(phone);
    QVERIFY(clean);
    verifyNoCameraWords(*clean);
    const QList<int> markers = fixture::jpegMarkers(*clean);
    // FE is the JPEG comment segment, which has to go as well.
    QVERIFY(!markers.contains(0xFE));
    // XMP travels in APP1 like EXIF, so this count also shows that no XMP segment is left.
    QCOMPARE(markers.count(0xE1), app1Sizes.size());
    if (!app1Sizes.isEmpty()) {
        const qsizetype at = clean->indexOf("\xFF\xE1");
        // A segment's length field counts itself but not the two marker bytes, hence the 2 added:
        // a field of 34 stands for 36 bytes in the file.
        QCOMPARE(2 + qFromBigEndian<quint16>(clean->constData() + at + 2), app1Sizes[0]);
    }
    QCOMPARE(jpegOrientation(*clean), orientation);
    // Equal bytes from the scan on prove that the picture was not encoded again, which equal
    // pixels alone would not.
    QCOMPARE(afterFirstScan(*clean), afterFirstScan(phone));
    QCOMPARE(decoded(*clean), decoded(plain));
    QVERIFY(clean->size() < phone.size());
    // What is clean stays so.
    QCOMPARE(withoutCameraData(*clean), clean);
}

void TestPictureMetadata::jpegKeepsColourProfileOnly()
{
    QImage picture = fixture::quarteredPicture({32, 32});
    picture.setColorSpace(QColorSpace::SRgb);
    const QByteArray profiled = fixture::jpegBytes(picture, 90);
    QVERIFY(profiled.contains("ICC_PROFILE"));
    // Further pictures (a depth map, a preview) travel in multi-picture data, also APP2.
    QByteArray multi("\xFF\xE2\x00\x0EMPF\0"
                     "DEPTHMAP",
                     16);
    // The segment goes right behind the two-byte start marker. Its length 0x000E is 14: 2 for the
    // field itself, 4 for "MPF" with its NUL and 8 for "DEPTHMAP"; the marker makes it 16.
    const QByteArray phone = profiled.first(2) + multi + profiled.sliced(2);

    const std::optional<QByteArray> clean = withoutCameraData(phone);
    QVERIFY(clean);
    QVERIFY(clean->contains("ICC_PROFILE"));
    QVERIFY(!clean->contains("DEPTHMAP"));
    // Stricter than the two searches above: every other segment must also keep its bytes and its
    // place.
    QCOMPARE(*clean, profiled);
}

void TestPictureMetadata::pngLosesTexts()
{
    const QImage picture = fixture::quarteredPicture({40, 30});
    // The bytes behind IEND belong to no chunk, so the list of chunks can't show whether they
    // went; the endsWith check below does.
    const QByteArray texted = fixture::pngWithTexts(picture) + "trailing bytes";
    const QList<QByteArray> before = fixture::pngChunks(texted);
    QVERIFY(before.contains("tEXt") && before.contains("iTXt"));

    const std::optional<QByteArray> clean = withoutCameraData(texted);
    QVERIFY(clean);
    verifyNoCameraWords(*clean);
    const QList<QByteArray> after = fixture::pngChunks(*clean);
    for (const QByteArray& chunk : after)
        QVERIFY2(chunk != "tEXt" && chunk != "iTXt" && chunk != "zTXt" && chunk != "eXIf",
                 chunk.constData());
    QCOMPARE(after.first(), QByteArray("IHDR"));
    QCOMPARE(after.last(), QByteArray("IEND"));
    // An IEND chunk has no body, so its check sum is the same in every PNG and can be written out
    // here.
    QVERIFY(clean->endsWith(QByteArray("IEND\xAE\x42\x60\x82", 8)));
    QCOMPARE(decoded(*clean), decoded(texted));
}

void TestPictureMetadata::webpLosesExif()
{
    const QByteArray phone = fixture::webpWithExif(fixture::quarteredPicture({40, 30}));
    QCOMPARE(fixture::webpChunks(phone), (QList<QByteArray>{"VP8X", "VP8 ", "EXIF"}));
    QVERIFY(!decoded(phone).isNull());

    const std::optional<QByteArray> clean = withoutCameraData(phone);
    QVERIFY(clean);
    verifyNoCameraWords(*clean);
    QCOMPARE(fixture::webpChunks(*clean), (QList<QByteArray>{"VP8X", "VP8 "}));
    // Byte 20 is the first of the VP8X body: 12 bytes of RIFF header and 8 of chunk header come
    // before it.
    QCOMPARE(quint8(clean->at(20)) & 0x08, 0); // the flag that says EXIF follows
    // The RIFF size leaves out its own first 8 bytes, so it must be written anew once a chunk is
    // gone.
    QCOMPARE(qFromLittleEndian<quint32>(clean->constData() + 4), quint32(clean->size() - 8));
    QCOMPARE(decoded(*clean), decoded(phone));
}

void TestPictureMetadata::animationsAreTold()
{
    const QByteArray still = fixture::pngWithTexts(fixture::quarteredPicture({8, 8}));
    QVERIFY(!isAnimation(still));
    // An animated PNG says so in a chunk before its pixels.
    const qsizetype pixels = still.indexOf("IDAT") - 4;
    // The cut lies 4 bytes before the letters IDAT, at that chunk's length field. The acTL body
    // holds two big-endian numbers: 2 frames and 0 plays, which means endless.
    const QByteArray animated = still.first(pixels) +
                                pngChunk("acTL", QByteArray("\0\0\0\2\0\0\0\0", 8)) +
                                still.sliced(pixels);
    QVERIFY(isAnimation(animated));
    // The animation chunk draws the picture, so the removal must leave it in.
    QVERIFY(fixture::pngChunks(*withoutCameraData(animated)).contains("acTL"));
    // A VP8X header alone does not make a WebP animated.
    QVERIFY(!isAnimation(fixture::webpWithExif(fixture::quarteredPicture({8, 8}))));
}

void TestPictureMetadata::damagedOrOtherIsRefused_data()
{
    const QByteArray jpeg =
        fixture::withCameraData(fixture::jpegBytes(fixture::quarteredPicture({16, 16}), 90), 6);
    const QByteArray png = fixture::pngWithTexts(fixture::quarteredPicture({16, 16}));
    const QByteArray webp = fixture::webpWithExif(fixture::quarteredPicture({16, 16}));
    QByteArray longChunk = png;
    // Past the 8-byte signature, IHDR takes 25 bytes (4 + 4 + 13 + 4), so the next length lies at
    // 33. 0x7FFFFFF0 still fits a signed 32-bit number, but adding 33 and the 12 bytes around a
    // body would not.
    qToBigEndian<quint32>(0x7FFFFFF0u, longChunk.data() + 8 + 25); // the chunk after IHDR
    QByteArray longWebpChunk = webp;
    // The RIFF header takes 12 bytes and the chunk's name 4, so this is the size of the first
    // chunk, little-endian here.
    qToLittleEndian<quint32>(0x7FFFFFF0u, longWebpChunk.data() + 12 + 4);

    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("JPEG cut in its header") << jpeg.first(100);
    QTest::newRow("JPEG with no marker after a segment") << jpeg.first(2) + "\x00\x00garbage";
    // 12 bytes are a whole IEND chunk, so each chunk that remains is complete and only the end is
    // lacking.
    QTest::newRow("PNG cut before its end") << png.first(png.size() - 12);
    QTest::newRow("PNG chunk longer than the file") << longChunk;
    QTest::newRow("WebP chunk longer than the file") << longWebpChunk;
    QTest::newRow("a GIF") << fixture::animatedGif(4, 4);
    QTest::newRow("text named .jpg") << QByteArray("not a picture");
    QTest::newRow("nothing") << QByteArray();
}

void TestPictureMetadata::damagedOrOtherIsRefused()
{
    QFETCH(QByteArray, bytes);
    // Refusal is no value at all, so a caller can't mistake damaged bytes for a finished picture.
    QCOMPARE(withoutCameraData(bytes), std::nullopt);
}

QTEST_GUILESS_MAIN(TestPictureMetadata)
#include "test_picture_metadata.moc"
