// SPDX-License-Identifier: GPL-3.0-or-later
// The image dialog with photos from a camera: 大きな写真を縮める, 長辺 and 代わりの文字, through
// the real editor, its settings remembered in the project.
#include "editor_fixture.h"
#include "picture_fixtures.h"
#include "picture_metadata.h"
#include "picture_settings.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace pkp;

// A camera photo is taken through the image dialog or a drop on the page text, and the tests check
// the inserted tag, the copied file and the remembered choices. Site prepares a project, an open
// editor and a photo outside the site folder. A typical test queues the chooser's answer and a
// step for frm_Image, then triggers mnu_Image, which runs that step before it returns. The queues
// therefore have to be filled before the trigger. One test queues no step and drives the dialog's
// own event loop with timers.
class TestPictureDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before the first test and sends Qt's standard locations to test folders, so the user's
    // own settings stay untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void controlsAndTheirNames();
    void shrinkOnGivesScaledCopyAndAlt();
    void shrinkOffGivesTodaysCopy();
    void choicesAreRememberedInTheProject();
    void altWithMarkupIsRefused();
    void realModalLoopCopiesOffTheWindowThread();
    void droppedPhotoIsShrunkToo();
};

namespace {

// Gives null when no descendant has both this object name and this type. Callers use the result
// unchecked, so renaming a control in the dialog crashes these tests instead of failing them.
template <typename T> T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

// The editor is declared after the fixture and so is destroyed before it, while the project it
// works on still exists.
struct Site {
    EditorFixture f;
    std::unique_ptr<PageEditor> editor;
    QString outside;
    QString photo;       // a phone's photo, outside the site
    QByteArray original; // its bytes

    // Has to succeed before the other members are used, since the editor is null until then. The
    // photo is stored 1600 wide and 1000 high, but its orientation mark makes it show upright as
    // 1000 by 1600.
    bool open()
    {
        if (!f.make())
            return false;
        outside = f.dir.path() + QStringLiteral("/camera/");
        original = fixture::withCameraData(
            fixture::jpegBytes(fixture::quarteredPicture({1600, 1000}), 92), 6);
        photo = outside + QStringLiteral("IMG_0001.JPG");
        if (!QDir().mkpath(outside) || !fixture::writeBytes(photo, original))
            return false;
        editor = f.open(0);
        return showAndActivate(*editor);
    }
    QString text() const { return textBox(*editor)->toPlainText(); }
    QByteArray copy(const QString& name) const { return fixture::readBytes(f.file(name)); }
};

// Applies the orientation mark, so sizes and colours are those a viewer would show. Unreadable
// bytes give a null image, whose size matches none of the expected ones.
QImage decoded(const QByteArray& bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    return reader.read();
}

// Fills the dialog as the user would and presses 参照... and O K.
void pickAndConfirm(QWidget& dialog, bool shrink, int longSide, const QString& alt)
{
    // The caller must already have queued the chooser's answer, because the click on cmd_Browse
    // asks for it at once.
    child<QCheckBox>(dialog, "chk_Shrink")->setChecked(shrink);
    child<QSpinBox>(dialog, "spn_LongSide")->setValue(longSide);
    child<QLineEdit>(dialog, "txt_Alt")->setText(alt);
    child<QPushButton>(dialog, "cmd_Browse")->click();
    child<QPushButton>(dialog, "cmd_Ok")->click();
}

// Drags `mime` over the page text and drops it before the character at `position`.
void dropAt(QPlainTextEdit& box, int position, const QMimeData& mime)
{
    QTextCursor there(box.document());
    there.setPosition(position);
    // The drop point comes from the laid-out text, so the editor has to be shown first, as
    // Site::open does.
    const QPoint at = box.cursorRect(there).center();
    // The events go to the viewport, where a scroll area receives its drags, in the order Qt
    // delivers them: enter, move, drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box.viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box.viewport(), &drop);
}

} // namespace

void TestPictureDialog::controlsAndTheirNames()
{
    Site s;
    QVERIFY(s.open());
    // The results are collected here and compared after the trigger, because a failing QCOMPARE
    // inside the step would return from the lambda and not from the test.
    QStringList names;
    QStringList reach;
    QStringList notes;
    bool sideFollows = false;
    s.f.windows.queue("frm_Image", [&](QWidget* dialog) {
        for (const char* name : {"chk_Shrink", "spn_LongSide", "txt_Alt"})
            names << child<QWidget>(*dialog, name)->accessibleName();
        auto* shrink = child<QCheckBox>(*dialog, "chk_Shrink");
        auto* side = child<QSpinBox>(*dialog, "spn_LongSide");
        // A ticked box gives "1", and the spin box text includes its unit, so a fresh project must
        // show shrinking on and "1200 px".
        names << shrink->text() << QString::number(shrink->isChecked()) << side->text();
        reach = tabWalk(child<QLineEdit>(*dialog, "txt_Image"));
        auto* note = child<QLabel>(*dialog, "lbl_PictureNote");
        notes << note->text();
        // Unticking must change the note at once, since camera data then stays in the copy, and
        // must disable the long side, which no longer applies.
        shrink->setChecked(false);
        notes << note->text();
        sideFollows = !side->isEnabled();
        static_cast<QDialog*>(dialog)->reject();
    });
    action(*s.editor, "mnu_Image")->trigger();
    QCOMPARE(names, (QStringList{u8("大きな写真を縮める"), u8("長辺"), u8("代わりの文字"),
                                 u8("大きな写真を縮める"), QStringLiteral("1"),
                                 QStringLiteral("1200 px")}));
    // The walk may meet the controls in any order; what counts is that each can be reached by
    // keyboard.
    for (const char* name : {"txt_Alt", "chk_Shrink", "spn_LongSide", "cmd_Browse"})
        QVERIFY2(reach.contains(QLatin1String(name)), name);
    QCOMPARE(notes,
             (QStringList{u8("コピーする写真からは撮影場所やカメラの情報を取り除きます"),
                          u8("写真はそのままコピーします (撮影場所やカメラの情報も残ります)")}));
    QVERIFY(sideFollows);
}

void TestPictureDialog::shrinkOnGivesScaledCopyAndAlt()
{
    Site s;
    QVERIFY(s.open());
    s.f.chooser.answers.enqueue(s.photo);
    s.f.windows.queue("frm_Image",
                      [](QWidget* dialog) { pickAndConfirm(*dialog, true, 400, u8("庭の花")); });
    action(*s.editor, "mnu_Image")->trigger();

    QCOMPARE(s.text(), u8("<center><img src=IMG_0001.JPG alt=\"庭の花\"></center>\n"));
    QCOMPARE(s.f.prompter.prompts, QStringList());
    const QByteArray copy = s.copy(QStringLiteral("IMG_0001.JPG"));
    QVERIFY(copy.size() < s.original.size());
    // The make, the maker's note and the XMP place stand for different kinds of embedded data, and
    // none may survive in the scaled copy.
    for (const char* word : {fixture::kCameraMake, fixture::kMakerNote, fixture::kXmpPlace})
        QVERIFY2(!copy.contains(word), word);
    // The pixels are already turned, so the mark must be back to 1; keeping the old one would make
    // viewers turn the picture twice.
    QCOMPARE(jpegOrientation(copy), 1);
    const QImage shown = decoded(copy);
    // The long side 1600 becomes 400, so 1000 becomes 1000 * 400 / 1600 = 250, and upright the
    // width is the shorter side.
    QCOMPARE(shown.size(), QSize(250, 400));
    QVERIFY(fixture::isRedAt(shown, 240, 10)); // turned as the camera asked
    // The photo outside the site is a source and must never be written to.
    QCOMPARE(fixture::readBytes(s.photo), s.original);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // The alt reaches the page file.
    titleBox(*s.editor)->setText(QStringLiteral("Garden"));
    QVERIFY(s.editor->savePage());
    // The page file holds the three characters as two bytes each in its code page, not as numeric
    // references.
    QVERIFY(s.copy(QStringLiteral("qph00000.htm"))
                .contains(QByteArray("alt=\"") + QByteArray("\x92\xEB\x82\xCC\x89\xD4") + '"'));
}

void TestPictureDialog::shrinkOffGivesTodaysCopy()
{
    Site s;
    QVERIFY(s.open());
    s.f.chooser.answers.enqueue(s.photo);
    // A long side of 400 is still passed, and must have no effect once shrinking is off. The empty
    // alternative text must leave out the alt attribute altogether.
    s.f.windows.queue("frm_Image",
                      [](QWidget* dialog) { pickAndConfirm(*dialog, false, 400, QString()); });
    action(*s.editor, "mnu_Image")->trigger();
    QCOMPARE(s.text(), QStringLiteral("<center><img src=IMG_0001.JPG></center>\n"));
    // An exact match means that the camera data stays in too, as the dialog's note says.
    QCOMPARE(s.copy(QStringLiteral("IMG_0001.JPG")), s.original);
}

void TestPictureDialog::choicesAreRememberedInTheProject()
{
    Site s;
    QVERIFY(s.open());
    // A project in which nothing was chosen yet reads as the default values.
    QCOMPARE(pictureCopyingOf(s.f.database), PictureCopying{});
    // Cancelled: nothing is remembered.
    s.f.windows.queue("frm_Image", [](QWidget* dialog) {
        child<QCheckBox>(*dialog, "chk_Shrink")->setChecked(false);
        static_cast<QDialog*>(dialog)->reject();
    });
    action(*s.editor, "mnu_Image")->trigger();
    QCOMPARE(pictureCopyingOf(s.f.database), PictureCopying{});

    s.f.chooser.answers.enqueue(s.photo);
    s.f.windows.queue("frm_Image",
                      [](QWidget* dialog) { pickAndConfirm(*dialog, false, 800, QString()); });
    action(*s.editor, "mnu_Image")->trigger();
    QCOMPARE(s.f.prompter.prompts, QStringList());

    // Stored in the project file: read again as another open would.
    s.f.database.settings().forget();
    QCOMPARE(pictureCopyingOf(s.f.database), (PictureCopying{false, 800}));
    // Both start with values the checks below reject, so a step that never ran cannot pass as a
    // remembered choice.
    bool shrink = true;
    int side = 0;
    s.f.windows.queue("frm_Image", [&](QWidget* dialog) {
        shrink = child<QCheckBox>(*dialog, "chk_Shrink")->isChecked();
        side = child<QSpinBox>(*dialog, "spn_LongSide")->value();
        static_cast<QDialog*>(dialog)->reject();
    });
    action(*s.editor, "mnu_Image")->trigger();
    QVERIFY(!shrink);
    QCOMPARE(side, 800);
}

void TestPictureDialog::altWithMarkupIsRefused()
{
    Site s;
    QVERIFY(s.open());
    s.f.chooser.answers.enqueue(s.photo);
    bool stillOpen = false;
    s.f.windows.queue("frm_Image", [&](QWidget* dialog) {
        // The quotation marks would end the alt attribute early, so O K must refuse them.
        pickAndConfirm(*dialog, true, 400, u8("\"花\""));
        stillOpen = dialog->isVisible();
        static_cast<QDialog*>(dialog)->reject();
    });
    action(*s.editor, "mnu_Image")->trigger();
    QVERIFY(stillOpen);
    QCOMPARE(s.f.prompter.prompts, QStringList{u8("W:代わりの文字に < > & \" の文字は使えません")});
    QCOMPARE(s.text(), QString());
    // The refusal has to come before the copying; a photo already chosen must leave no file
    // behind.
    QVERIFY(!QFileInfo::exists(s.f.file(QStringLiteral("IMG_0001.JPG"))));
}

void TestPictureDialog::realModalLoopCopiesOffTheWindowThread()
{
    Site s;
    QVERIFY(s.open());
    // Large enough that its copy outlasts many turns of the event loop.
    const QByteArray big = fixture::withCameraData(
        fixture::jpegBytes(fixture::quarteredPicture({3200, 2400}, true), 92), 6);
    // Overwrites the smaller photo that open() wrote, so the path queued for the chooser stays the
    // same.
    QVERIFY(fixture::writeBytes(s.photo, big));
    s.f.chooser.answers.enqueue(s.photo);
    bool seenBusy = false;
    bool seenEnabledWhileBusy = false;
    QString seenDialog;
    QTimer watch;
    // With an interval of 0 this fires on each turn of the event loop. If the copy blocked the
    // window's thread, no turn would happen while the busy cursor is up, and seenBusy would stay
    // false.
    connect(&watch, &QTimer::timeout, [&] {
        if (QGuiApplication::overrideCursor() &&
            QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor) {
            seenBusy = true;
            if (auto* dialog = QApplication::activeModalWidget())
                seenEnabledWhileBusy = seenEnabledWhileBusy || dialog->isEnabled();
        }
    });
    watch.start(0);
    // The trigger below blocks in the dialog's loop, so this has to be armed beforehand; it then
    // runs inside that loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seenDialog = dialog->objectName();
        child<QLineEdit>(*dialog, "txt_Alt")->insert(u8("庭")); // typed
        child<QPushButton>(*dialog, "cmd_Browse")->click();
        QTest::keyClick(child<QLineEdit>(*dialog, "txt_Alt"), Qt::Key_Return); // O K
        // A dialog still visible here did not accept. Closing it lets the trigger return, so that
        // the comparisons report the failure instead of the test hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    action(*s.editor, "mnu_Image")->trigger(); // no step queued: the dialog's own loop
    watch.stop();
    QCOMPARE(seenDialog, QStringLiteral("frm_Image"));
    QVERIFY(seenBusy);              // the window's events went on during the copy
    QVERIFY(!seenEnabledWhileBusy); // and nothing in the dialog could be pressed again
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(s.text(), u8("<center><img src=IMG_0001.JPG alt=\"庭\"></center>\n"));
    // No long side was set, so the default 1200 applies: 3200 by 2400 scales by 0.375 to 1200 by
    // 900, shown upright as 900 by 1200.
    QCOMPARE(decoded(s.copy(QStringLiteral("IMG_0001.JPG"))).size(), QSize(900, 1200));
}

void TestPictureDialog::droppedPhotoIsShrunkToo()
{
    Site s;
    QVERIFY(s.open());
    // A drop opens no dialog, so the choices stored in the project are what decides how the photo
    // is copied.
    QVERIFY(storePictureCopying(s.f.database, {true, 400}).ok());
    QPlainTextEdit* box = textBox(*s.editor);
    box->setPlainText(QStringLiteral("a\nb"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(s.photo)});
    dropAt(*box, 2, mime);                          // the start of "b"
    box->insertPlainText(QStringLiteral("typed ")); // the user goes on meanwhile
    // The fragment arrives after the drop has returned, so the comparison is retried while events
    // run. It must land at the drop point, before the words typed in the meantime.
    QTRY_COMPARE(s.text(), QStringLiteral("a\n<center><img src=IMG_0001.JPG></center>\ntyped b"));
    QCOMPARE(decoded(s.copy(QStringLiteral("IMG_0001.JPG"))).size(), QSize(250, 400));
    // Polled as well, because the cursor may be restored a little later than the text appears.
    QTRY_VERIFY(QGuiApplication::overrideCursor() == nullptr);
}

QTEST_MAIN(TestPictureDialog)
#include "test_picture_dialog.moc"
