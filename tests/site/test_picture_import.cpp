// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_import.h"
#include "project_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

// Where a picked picture lands in the site folder and under which name.
class TestPictureImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test needs its _data partner with the same name plus "_data", since Qt Test pairs them
    // by name.
    void pictureNames_data();
    void pictureNames();
    void insideIsNamedRelative_data();
    void insideIsNamedRelative();
    void outsideIsCopiedUnderAFreeSafeName_data();
    void outsideIsCopiedUnderAFreeSafeName();
    void failuresSayWhyAndLeaveNothing();
};

namespace {

// The paths stay empty until make() has run. Both end with "/", as the tests join file names to
// them directly.
struct Site {
    QTemporaryDir dir;
    QString folder;  // the site folder, ending with "/"
    QString outside; // a folder beside it
    bool make()
    {
        folder = dir.path() + QStringLiteral("/site/");
        outside = dir.path() + QStringLiteral("/pictures/");
        // Creating "img" creates the site folder above it too.
        return dir.isValid() && QDir().mkpath(folder + QStringLiteral("img")) &&
               QDir().mkpath(outside);
    }
};

} // namespace

// The last extension decides, in any letter case: "a.Jpeg" passes, while "a.png.txt" does not and
// "png" has no extension at all.
void TestPictureImport::pictureNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picture");
    for (const char* name :
         {"a.png", "a.PNG", "a.jpg", "a.Jpeg", "a.gif", "a.webp", "a.svg", "dir/b.GIF", "写真.jpg"})
        QTest::newRow(name) << QString::fromUtf8(name) << true;
    for (const char* name : {"a.bmp", "a.png.txt", "png", "a.", "a.htm", "a.qph"})
        QTest::newRow(name) << QString::fromUtf8(name) << false;
}

void TestPictureImport::pictureNames()
{
    QFETCH(QString, name);
    QFETCH(bool, picture);
    QCOMPARE(isPictureFileName(name), picture);
}

void TestPictureImport::insideIsNamedRelative_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("at the top") << "logo.png";
    QTest::newRow("in a folder") << "img/cat.JPG";
    // The rule for safe names applies to copies only. A file already in the site keeps its name,
    // as renaming it would break pages that use it.
    QTest::newRow("an unsafe name stays as it is") << "img/写真 1.gif";
}

void TestPictureImport::insideIsNamedRelative()
{
    QFETCH(QString, file);
    Site site;
    QVERIFY(site.make());
    QVERIFY(fixture::writeBytes(site.folder + file, "picture"));
    // Taken after the picture is written, so any difference later comes from placePicture().
    const QStringList before = fixture::folderEntries(site.folder);
    const Result<QString> placed = placePicture(site.folder, site.folder + file);
    QVERIFY2(placed.ok(), qPrintable(placed.error()));
    QCOMPARE(*placed, file);
    QCOMPARE(fixture::folderEntries(site.folder), before); // nothing copied
}

// The picked name is kept if it is safe and free; otherwise the copy becomes "img" plus the first
// free four-digit number, with the extension in lower case.
void TestPictureImport::outsideIsCopiedUnderAFreeSafeName_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QStringList>("already"); // files of the site folder before
    QTest::addColumn<QString>("expected");
    QTest::newRow("own name, free and safe") << "cat-1_a.b.png" << QStringList() << "cat-1_a.b.png";
    QTest::newRow("own name taken") << "cat.png" << QStringList{"cat.png"} << "img0001.png";
    // The picked name is taken, then 1 and 2 are as well, so the copy gets number 3.
    QTest::newRow("next free number")
        << "cat.png" << QStringList{"cat.png", "img0001.png", "img0002.png"} << "img0003.png";
    // The Japanese name is not kept, and .JPG turns into .jpg on the numbered copy.
    QTest::newRow("letter case of the extension") << "写真.JPG" << QStringList() << "img0001.jpg";
    QTest::newRow("a blank in the name") << "my cat.gif" << QStringList() << "img0001.gif";
    QTest::newRow("a hidden name") << ".cat.webp" << QStringList() << "img0001.webp";
    QTest::newRow("a number taken by another type")
        << "a b.svg" << QStringList{"img0001.svg"} << "img0002.svg";
}

void TestPictureImport::outsideIsCopiedUnderAFreeSafeName()
{
    QFETCH(QString, picked);
    QFETCH(QStringList, already);
    QFETCH(QString, expected);
    Site site;
    QVERIFY(site.make());
    // Each file holds its own name, so one overwritten or exchanged with another is noticed below.
    for (const QString& name : already)
        QVERIFY(fixture::writeBytes(site.folder + name, "kept " + name.toUtf8()));
    // The length is given because the data has a zero byte in it; without it the array would end
    // after the first six bytes. The CR LF would also reveal a copy made in text mode.
    QVERIFY(fixture::writeBytes(site.outside + picked, QByteArray("\x89PNG\r\n\0bytes", 12)));

    const Result<QString> placed = placePicture(site.folder, site.outside + picked);
    QVERIFY2(placed.ok(), qPrintable(placed.error()));
    QCOMPARE(*placed, expected);
    QCOMPARE(fixture::readBytes(site.folder + expected), QByteArray("\x89PNG\r\n\0bytes", 12));
    for (const QString& name : already) // never written over
        QCOMPARE(fixture::readBytes(site.folder + name), "kept " + name.toUtf8());
    QVERIFY(QFile::exists(site.outside + picked)); // copied, not moved
}

void TestPictureImport::failuresSayWhyAndLeaveNothing()
{
    Site site;
    QVERIFY(site.make());
    // The snapshot is compared after all three failures, so it covers each of them.
    const QStringList before = fixture::folderEntries(site.folder);

    // The name has a picture's extension, so it is the absent file that makes the call fail, not
    // the type.
    const Result<QString> missing =
        placePicture(site.folder, site.outside + QStringLiteral("no.png"));
    QVERIFY(!missing.ok());
    QCOMPARE(missing.error(),
             QString::fromUtf8("イメージファイルをサイトのフォルダにコピーできません "
                               "(ファイルまたはフォルダが見つかりません)"));

    // Here the file does exist, so the refusal can come from its type alone.
    QVERIFY(fixture::writeBytes(site.outside + QStringLiteral("notes.txt"), "text"));
    const Result<QString> text =
        placePicture(site.folder, site.outside + QStringLiteral("notes.txt"));
    QVERIFY(!text.ok());
    QCOMPARE(
        text.error(),
        QString::fromUtf8("挿入できるイメージは png, jpg, jpeg, gif, webp, svg のファイルです"));

    // A site folder that cannot take the copy: its reason is named.
    QVERIFY(fixture::writeBytes(site.outside + QStringLiteral("cat.png"), "picture"));
    // This folder is never created; the last check makes sure that placePicture() does not create
    // it either.
    const QString gone = site.dir.path() + QStringLiteral("/gone/");
    const Result<QString> nowhere = placePicture(gone, site.outside + QStringLiteral("cat.png"));
    QVERIFY(!nowhere.ok());
    // Only the start, up to the opening bracket, is fixed; the wording of the reason that follows
    // is left open.
    QVERIFY2(nowhere.error().startsWith(
                 QString::fromUtf8("イメージファイルをサイトのフォルダにコピーできません (")),
             qPrintable(nowhere.error()));
    QCOMPARE(fixture::folderEntries(site.folder), before);
    QVERIFY(!QFileInfo::exists(gone));
}

QTEST_GUILESS_MAIN(TestPictureImport)
#include "test_picture_import.moc"
