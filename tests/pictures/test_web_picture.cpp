// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_copy.h"
#include "picture_fixtures.h"
#include "picture_metadata.h"
#include "pictures_messages.h"
#include "project_fixture.h"
#include "site_messages.h"
#include "text.h"
#include "web_picture.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <unistd.h>

using namespace pkp;

// Pictures as they go on the site: scaled, turned upright, without camera data, never larger.
class TestWebPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void photoIsTurnedAndScaled_data();
    void photoIsTurnedAndScaled();
    void pngAndWebpKeepTheirFormat_data();
    void pngAndWebpKeepTheirFormat();
    void smallPhotoKeepsItsPixels();
    void scaledCopyNeverGrows();
    void noPictureIsRefused();
    void browserShowsCopiesUpright();

    void copyFromOutsideIsReadyForWeb();
    void shrinkingOffCopiesByteForByte();
    void gifAndSvgGoAsTheyAre();
    void copyKeepsTheNameRules();
    void insideTheFolderIsNeverChanged();
    void unreadableLeavesNothing();
};

namespace {

struct Decoded {
    QByteArray format;
    QImage image;
};

// Auto transform is on, so size and pixels are those a viewer sees after the EXIF turn. The format
// is asked before read(), as QImageReader wants it; the braces guarantee this order, which
// function arguments would not.
Decoded decoded(const QByteArray& bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    Decoded result{reader.format(), reader.read()};
    return result;
}

// Also refuses an EXIF block that holds nothing but the orientation. It therefore suits copies
// whose turn is already in the pixels, not those that keep their orientation tag. The explicit
// length 6 makes the two NULs part of the search.
void verifyNoCameraData(const QByteArray& bytes)
{
    for (const char* word :
         {fixture::kCameraMake, fixture::kMakerNote, fixture::kXmpPlace, fixture::kPngPlace})
        QVERIFY2(!bytes.contains(word), word);
    QVERIFY(!bytes.contains(QByteArray("Exif\0\0", 6)));
}

// A site folder and a place outside it, both in one temporary directory that goes away with the
// object. Both paths end in a slash, so a file name can be appended directly.
struct Site {
    QTemporaryDir dir;
    QString folder;
    QString outside;
    // Must succeed before put() is called, as it sets the paths and creates the folders.
    bool make()
    {
        folder = dir.path() + QStringLiteral("/site/");
        outside = dir.path() + QStringLiteral("/camera/");
        return dir.isValid() && QDir().mkpath(folder) && QDir().mkpath(outside);
    }
    // Gives the full path of the new file, or a null string if it could not be written.
    QString put(const QString& name, const QByteArray& bytes)
    {
        return fixture::writeBytes(outside + name, bytes) ? outside + name : QString();
    }
};

// Stored 1600 wide and 1000 high; with the default orientation 6 a viewer shows it 1000 wide and
// 1600 high.
QByteArray phonePhoto(int orientation = 6)
{
    return fixture::withCameraData(fixture::jpegBytes(fixture::quarteredPicture({1600, 1000}), 92),
                                   orientation);
}

} // namespace

void TestWebPicture::photoIsTurnedAndScaled_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("red"); // where the stored top left quarter ends up
    // Stored 1600x1000 with its top left red; 長辺 400.
    QTest::newRow("upright") << 1 << QSize(400, 250) << QPoint(10, 10);
    // Half a turn takes the red quarter from top left to bottom right, so the point 10 in from
    // both edges becomes 400 - 10 = 390 and 250 - 10 = 240.
    QTest::newRow("turned 180") << 3 << QSize(400, 250) << QPoint(390, 240);
    // Orientation 6 is shown a quarter turn clockwise: 400x250 becomes 250x400 and the stored top
    // left lands at the top right, x = 250 - 10 = 240.
    QTest::newRow("phone held upright (6)") << 6 << QSize(250, 400) << QPoint(240, 10);
    // Orientation 8 is shown a quarter turn anticlockwise, which takes the stored top left to the
    // bottom left, y = 400 - 10 = 390.
    QTest::newRow("turned the other way (8)") << 8 << QSize(250, 400) << QPoint(10, 390);
}

void TestWebPicture::photoIsTurnedAndScaled()
{
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QPoint, red);
    const QByteArray photo = phonePhoto(orientation);
    // The second argument limits the longer side: 1600 to 400 is a quarter, so 1000 becomes 250.
    const Result<QByteArray> ready = webPicture(photo, 400);
    QVERIFY2(ready.ok(), qPrintable(ready.error()));
    // Not even the orientation may remain: the pixels are turned already, and a viewer that still
    // found the tag would turn them again.
    verifyNoCameraData(*ready);
    QVERIFY(ready->size() < photo.size());
    const Decoded copy = decoded(*ready);
    QCOMPARE(copy.format, QByteArray("jpeg"));
    // decoded() applies an orientation tag, so a tag left in would swap the sides of a quarter
    // turn and fail here.
    QCOMPARE(copy.image.size(), size);
    QVERIFY(fixture::isRedAt(copy.image, red.x(), red.y()));
    // The corner across from it is blue, whatever the turn.
    QVERIFY(!fixture::isRedAt(copy.image, size.width() - 1 - red.x(), size.height() - 1 - red.y()));
}

void TestWebPicture::pngAndWebpKeepTheirFormat_data()
{
    const QImage picture = fixture::quarteredPicture({1600, 1200});
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("PNG with texts") << fixture::pngWithTexts(picture) << QByteArray("png");
    QTest::newRow("WebP with EXIF") << fixture::webpWithExif(picture) << QByteArray("webp");
}

void TestWebPicture::pngAndWebpKeepTheirFormat()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, format);
    const Result<QByteArray> ready = webPicture(original, 400);
    QVERIFY2(ready.ok(), qPrintable(ready.error()));
    verifyNoCameraData(*ready);
    QVERIFY(ready->size() < original.size());
    const Decoded copy = decoded(*ready);
    QCOMPARE(copy.format, format);
    // The same quarter on both sides: 1600x1200 becomes 400x300.
    QCOMPARE(copy.image.size(), QSize(400, 300));
    QVERIFY(fixture::isRedAt(copy.image, 10, 10));
    // The ending "TXt" covers iTXt and zTXt. It does not match tEXt, whose third last letter is E,
    // so that one is named on its own.
    if (format == "png") {
        for (const QByteArray& chunk : fixture::pngChunks(*ready))
            QVERIFY2(!chunk.endsWith("TXt") && chunk != "tEXt", chunk.constData());
    } else {
        QVERIFY(!fixture::webpChunks(*ready).contains("EXIF"));
    }
}

void TestWebPicture::smallPhotoKeepsItsPixels()
{
    // Within 長辺 it is not encoded again: the same pixels' bytes, only the camera data gone.
    const QByteArray photo = phonePhoto(6);
    // The limit equals the photo's longer side, so this also pins the border case: exactly at the
    // limit counts as within it.
    const Result<QByteArray> ready = webPicture(photo, 1600);
    QVERIFY2(ready.ok(), qPrintable(ready.error()));
    QCOMPARE(*ready, *withoutCameraData(photo));
    // verifyNoCameraData() would fail here, because the orientation that is kept sits in an EXIF
    // block; so the camera's words are looked for one by one.
    QVERIFY(!ready->contains(fixture::kMakerNote) && !ready->contains(fixture::kXmpPlace));
    // Upright in a browser through the orientation left alone.
    QCOMPARE(jpegOrientation(*ready), 6);
    // The stored 1600x1000 comes out as 1000x1600 only because decoded() follows the orientation
    // that was kept.
    QCOMPARE(decoded(*ready).image.size(), QSize(1000, 1600));
}

void TestWebPicture::scaledCopyNeverGrows()
{
    // Grain kept at a low quality: the same picture a little smaller at 85 would take more bytes.
    const QByteArray rough = fixture::jpegBytes(fixture::quarteredPicture({1300, 1000}, true), 5);
    // 1300 is over the limit of 1200, so scaling is due. The result is still the input byte for
    // byte: fewer bytes win over the limit, and a returned picture can be longer than asked.
    const Result<QByteArray> ready = webPicture(rough, 1200);
    QVERIFY2(ready.ok(), qPrintable(ready.error()));
    QCOMPARE(*ready, rough);
    // Orientation 1 needs no tag, so removing the camera data leads back to exactly the bytes it
    // was added to.
    const Result<QByteArray> withData = webPicture(fixture::withCameraData(rough, 1), 1200);
    QVERIFY(withData.ok());
    QCOMPARE(*withData, rough);
}

void TestWebPicture::noPictureIsRefused()
{
    // The GIF is a sound picture, yet webPicture() refuses it; copyPictureIn() is what lets GIFs
    // through. The last one is a JPEG cut off after 300 bytes.
    for (const QByteArray& bytes :
         {QByteArray("not a picture"), fixture::animatedGif(2, 2), phonePhoto().first(300)}) {
        const Result<QByteArray> ready = webPicture(bytes, 400);
        QVERIFY(!ready.ok());
        QCOMPARE(ready.error(), text(msg::kPictureUnreadable));
    }
}

void TestWebPicture::browserShowsCopiesUpright()
{
    const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (browser.isEmpty())
        QSKIP("chromium is not installed");
    // Holds the page, both pictures and the browser's profile, so all of it disappears with the
    // test.
    QTemporaryDir site;
    const QByteArray photo = phonePhoto(6);
    // Scaled, the turn is in the pixels; within 長辺, in the orientation the copy keeps.
    for (const auto& [name, longSide] : {std::pair{"scaled.jpg", 400}, std::pair{"kept.jpg", 1600}})
        QVERIFY(
            fixture::writeBytes(site.filePath(QLatin1String(name)), *webPicture(photo, longSide)));
    // The load event fires after both images are in, so their sizes are known by then. Each size
    // becomes a data attribute on the body, for example data-scaled="250x400", which puts it into
    // the dumped page as text. The browser's naturalWidth and naturalHeight take the EXIF turn
    // into account.
    QVERIFY(fixture::writeBytes(
        site.filePath(QStringLiteral("page.htm")),
        "<img id=scaled src=scaled.jpg><img id=kept src=kept.jpg><script>"
        "window.onload = () => { for (const i of document.images) "
        "document.body.dataset[i.id] = i.naturalWidth + 'x' + i.naturalHeight; };</script>"));
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A profile of its own keeps the run apart from the user's settings and from a browser already
    // open. With --dump-dom the page is written to standard output after loading, where the test
    // reads it.
    QStringList arguments = {
        QStringLiteral("--headless"), QStringLiteral("--disable-gpu"),
        QStringLiteral("--user-data-dir=") + site.filePath(QStringLiteral("profile")),
        QStringLiteral("--dump-dom"),
        QUrl::fromLocalFile(site.filePath(QStringLiteral("page.htm"))).toString()};
    // The browser's sandbox refuses to start as root, and only then is it left out.
    if (::geteuid() == 0)
        arguments.prepend(QStringLiteral("--no-sandbox"));
    process.start(browser, arguments);
    // Three minutes in milliseconds, in place of QProcess's default of 30 seconds. Running out of
    // time returns false and fails the test.
    QVERIFY(process.waitForFinished(180000)); // a guard against a hung browser
    const QString dom = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(dom.contains(QStringLiteral("data-scaled=\"250x400\"")), qPrintable(dom.left(300)));
    QVERIFY2(dom.contains(QStringLiteral("data-kept=\"1000x1600\"")), qPrintable(dom.left(300)));
}

void TestWebPicture::copyFromOutsideIsReadyForWeb()
{
    Site site;
    QVERIFY(site.make());
    const QByteArray photo = phonePhoto(6);
    const QString picked = site.put(QStringLiteral("IMG_1234.JPG"), photo);
    // Taken before the copy, so that the comparison at the end can show the picked file was not
    // written to.
    const QDateTime stamp = QFileInfo(picked).lastModified();

    const Result<QString> placed = copyPictureIn(site.folder, picked, {true, 400});
    QVERIFY2(placed.ok(), qPrintable(placed.error()));
    // The capital extension is accepted as a JPEG's and the name is kept as it was.
    QCOMPARE(*placed, QStringLiteral("IMG_1234.JPG"));
    const QByteArray copy = fixture::readBytes(site.folder + *placed);
    verifyNoCameraData(copy);
    QCOMPARE(decoded(copy).image.size(), QSize(250, 400));
    QCOMPARE(fixture::readBytes(picked), photo);
    QCOMPARE(QFileInfo(picked).lastModified(), stamp);
}

void TestWebPicture::shrinkingOffCopiesByteForByte()
{
    Site site;
    QVERIFY(site.make());
    const QByteArray photo = phonePhoto(6);
    const QString picked = site.put(QStringLiteral("photo.jpg"), photo);
    // With the switch off the 400 has no effect: the photo keeps its 1600 pixels and its camera
    // data too.
    const Result<QString> placed = copyPictureIn(site.folder, picked, {false, 400});
    QVERIFY2(placed.ok(), qPrintable(placed.error()));
    QCOMPARE(fixture::readBytes(site.folder + *placed), photo);
}

void TestWebPicture::gifAndSvgGoAsTheyAre()
{
    Site site;
    QVERIFY(site.make());
    const QByteArray gif = fixture::animatedGif(3000, 2000);
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5000\" "
                           "height=\"5000\"><!-- drawn at home --></svg>";
    for (const auto& [name, bytes] :
         {std::pair{QStringLiteral("anim.gif"), gif}, std::pair{QStringLiteral("logo.svg"), svg}}) {
        // The default options are used, and both pictures are far larger than a photo's limit in
        // these tests. They still arrive unchanged, down to the comment inside the SVG.
        const Result<QString> placed = copyPictureIn(site.folder, site.put(name, bytes), {});
        QVERIFY2(placed.ok(), qPrintable(placed.error()));
        QCOMPARE(fixture::readBytes(site.folder + *placed), bytes);
    }
    QImageReader animation(site.folder + QStringLiteral("anim.gif"));
    // Scaling through a single decoded image would have left one frame; both must be there.
    QCOMPARE(animation.imageCount(), 2);
}

void TestWebPicture::copyKeepsTheNameRules()
{
    Site site;
    QVERIFY(site.make());
    const QByteArray there = "someone else's picture";
    QVERIFY(fixture::writeBytes(site.folder + QStringLiteral("photo.jpg"), there));
    const QString picked = site.put(QStringLiteral("photo.jpg"), phonePhoto());
    const QString unsafe = site.put(QStringLiteral("写真 1.jpg"), phonePhoto());

    // The order of the two calls decides the numbers. The first finds photo.jpg taken and becomes
    // img0001.jpg; the second can't keep a name with Japanese letters and a space, and takes the
    // next free number, img0002.jpg.
    const Result<QString> first = copyPictureIn(site.folder, picked, {true, 400});
    const Result<QString> second = copyPictureIn(site.folder, unsafe, {true, 400});
    QVERIFY(first.ok() && second.ok());
    QCOMPARE(*first, QStringLiteral("img0001.jpg"));
    QCOMPARE(*second, QStringLiteral("img0002.jpg"));
    // The file that was there first is neither replaced nor changed.
    QCOMPARE(fixture::readBytes(site.folder + QStringLiteral("photo.jpg")), there);
}

void TestWebPicture::insideTheFolderIsNeverChanged()
{
    Site site;
    QVERIFY(site.make());
    const QByteArray photo = phonePhoto(6);
    QVERIFY(fixture::writeBytes(site.folder + QStringLiteral("big.jpg"), photo));
    const QStringList before = fixture::folderEntries(site.folder);
    // The source already lies in the site folder, so its name comes back and nothing is written,
    // although {true, 400} would shrink a photo of this size from outside.
    const Result<QString> placed =
        copyPictureIn(site.folder, site.folder + QStringLiteral("big.jpg"), {true, 400});
    QVERIFY(placed.ok());
    QCOMPARE(*placed, QStringLiteral("big.jpg"));
    QCOMPARE(fixture::readBytes(site.folder + QStringLiteral("big.jpg")), photo);
    // The same entries as before: no second copy and no temporary file beside the picture.
    QCOMPARE(fixture::folderEntries(site.folder), before);
}

void TestWebPicture::unreadableLeavesNothing()
{
    Site site;
    QVERIFY(site.make());
    // The eight signature bytes are a real PNG's, but no chunk follows. The name and the first
    // bytes look right, so only reading further shows the damage.
    const QString picked = site.put(QStringLiteral("broken.png"), "\x89PNG\r\n\x1a\n broken");
    const Result<QString> placed = copyPictureIn(site.folder, picked, {true, 400});
    QVERIFY(!placed.ok());
    QCOMPARE(placed.error(), text(msg::kPictureUnreadable));
    // The failure must leave no empty or half-written file under the picture's name.
    QVERIFY(fixture::folderEntries(site.folder).isEmpty());
    // Missing altogether: the copy's own reason.
    const Result<QString> gone =
        copyPictureIn(site.folder, site.outside + QStringLiteral("gone.jpg"), {true, 400});
    QVERIFY(!gone.ok());
    // Only the beginning is compared, since more text may follow it. The message differs from the
    // one for a file that was found but can't be decoded.
    QVERIFY(gone.error().startsWith(text(msg::kPictureNotCopied)));
}

QTEST_GUILESS_MAIN(TestWebPicture)
#include "test_web_picture.moc"
