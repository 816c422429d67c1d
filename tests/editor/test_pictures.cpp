// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"
#include "editor_messages.h"
#include "insertion_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace pkp;

// Pictures by picking and dropping, the link dialog's list of pages, and text coming in with
// the line breaks the box shows.
class TestPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keeps what Qt stores in its standard locations during these tests away from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pickerNamesOrCopiesThePicture_data();
    void pickerNamesOrCopiesThePicture();
    void dialogControlsAreReachable();
    void droppedFiles_data();
    void droppedFiles();
    void pastedLineSeparatorsBreakTheLine();
    void linkDialogOffersTheSitePages();
};

namespace {

// Finds a control by its object name. The result is null if no child of that type has the name,
// and the callers use it unchecked, so names and types here must follow the dialogs.
template <typename T> T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

// Acts on the dialog `name` once it is up; one that `act` leaves open is cancelled.
void onDialog(ScriptedWindows& windows, const char* name, std::function<void(QWidget*)> act)
{
    // The action is copied into the queued function, as it runs later, when the dialog is open.
    // Cancelling a dialog that is still visible lets the menu action that opened it return;
    // otherwise the test would wait in it. The cast requires that the window is a QDialog.
    windows.queue(name, [act](QWidget* dialog) {
        act(dialog);
        if (dialog->isVisible())
            static_cast<QDialog*>(dialog)->reject();
    });
}

// Content for the files planted outside the site. Finding the same bytes under a name in the site
// folder proves that the file was copied.
const QByteArray kOutsideBytes("\x89PNG outside", 11);

// A site with an open, active editor on a new page, plus a folder outside the site. open() must
// succeed before text() is used, since the editor does not exist until then. The editor is
// declared after the fixture and so is destroyed before it.
struct Site {
    EditorFixture f;
    std::unique_ptr<PageEditor> editor;
    QString outside; // a folder beside the site folder, ending with "/"

    bool open()
    {
        // Failures are handed back as false, for the QVERIFY in the calling test to report.
        if (!f.make())
            return false;
        outside = f.dir.path() + QStringLiteral("/pictures/");
        if (!QDir().mkpath(outside) || !QDir().mkpath(f.folder + QStringLiteral("img")))
            return false;
        editor = f.open(0);
        // Shown and activated because drops, pasting and keyboard focus need a window that is
        // really up.
        return showAndActivate(*editor);
    }
    QString text() const { return textBox(*editor)->toPlainText(); }
};

// Drags `mime` over the page text and drops it at its end; whether the box took the drag.
bool dropOnText(PageEditor& editor, const QMimeData& mime)
{
    QPlainTextEdit* box = textBox(editor);
    // A cursor of its own finds the end of the text, so the caret and selection of the box stay as
    // they were.
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    // cursorRect() is given in the coordinates of the viewport. The viewport is also the widget
    // that receives drag events in a scrolling text box, so the events below are sent there and
    // not to the box.
    const QPoint at = box->cursorRect(end).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box->viewport(), &move);
    // The drop is sent even if the drag was not accepted, which is stricter than a real drag: a
    // refused file must not change the text this way either.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box->viewport(), &drop);
    return enter.isAccepted();
}

} // namespace

// The part before the slash says where the file lies, and the rest is its path there. Inside the
// site the name is used as it is; from outside the file is copied, under its own name if possible.
void TestPictures::pickerNamesOrCopiesThePicture_data()
{
    QTest::addColumn<QString>("picked");   // "site/…" or "out/…"
    QTest::addColumn<QString>("expected"); // the name the dialog shows; empty: refused
    QTest::addColumn<QString>("warning");
    QTest::newRow("inside the site") << "site/img/a.GIF"
                                     << "img/a.GIF" << QString();
    QTest::newRow("outside, its own name free") << "out/dog.webp"
                                                << "dog.webp" << QString();
    // A cat.png is already in the site, so the copy gets a numbered name instead of replacing it.
    QTest::newRow("outside, its own name taken") << "out/cat.png"
                                                 << "img0001.png" << QString();
    // A space and a character outside ASCII rule out the file's own name. The numbered name keeps
    // the type, with the extension in lower case: "猫 2.JPEG" becomes img0001.jpeg.
    QTest::newRow("outside, an unsafe name") << "out/猫 2.JPEG"
                                             << "img0001.jpeg" << QString();
    // gone.png is not among the files the test creates, so the copy fails and the reason is shown
    // in brackets.
    QTest::newRow("missing") << "out/gone.png" << QString()
                             << warning("イメージファイルをサイトのフォルダにコピーできません "
                                        "(ファイルまたはフォルダが見つかりません)");
    QTest::newRow("no picture") << "out/notes.txt" << QString()
                                << warning("挿入できるイメージは png, jpg, jpeg, gif, webp, svg "
                                           "のファイルです");
}

// Opens the picture dialog, presses its browse button and lets the scripted chooser return the
// path. An accepted picture ends up as a fragment in the text; a refused one leaves the name empty
// and the site unchanged.
void TestPictures::pickerNamesOrCopiesThePicture()
{
    QFETCH(QString, picked);
    QFETCH(QString, expected);
    QFETCH(QString, warning);
    Site s;
    QVERIFY(s.open());
    QVERIFY(fixture::writeBytes(s.f.path(QStringLiteral("cat.png")), "kept"));
    QVERIFY(fixture::writeBytes(s.f.path(QStringLiteral("img/a.GIF")), "inside"));
    for (const QString& name : {u8("dog.webp"), u8("cat.png"), u8("猫 2.JPEG"), u8("notes.txt")})
        QVERIFY(fixture::writeBytes(s.outside + name, kOutsideBytes));
    // Cuts off the prefix, 5 characters for "site/" and 4 for "out/": "out/dog.webp" becomes
    // dog.webp in the outside folder.
    const QString path = picked.startsWith(QLatin1String("site/")) ? s.f.path(picked.mid(5))
                                                                   : s.outside + picked.mid(4);
    // Taken after the test files are in place, so a later difference can only come from the
    // dialog.
    const QStringList before = fixture::folderEntries(s.f.folder);
    s.f.chooser.answers.enqueue(path);

    QString shown;
    // The name is read while the dialog still exists. If it is empty, OK is not pressed, and
    // onDialog() cancels the dialog.
    onDialog(s.f.windows, "frm_Image", [&](QWidget* dialog) {
        child<QPushButton>(*dialog, "cmd_Browse")->click();
        shown = child<QLineEdit>(*dialog, "txt_Image")->text();
        if (!shown.isEmpty())
            child<QPushButton>(*dialog, "cmd_Ok")->click();
    });
    action(*s.editor, "mnu_Image")->trigger();

    QCOMPARE(s.f.chooser.shown.size(), 1);
    QCOMPARE(s.f.chooser.shown[0].kind, QStringLiteral("open"));
    QCOMPARE(s.f.chooser.shown[0].title, u8("イメージファイルの選択"));
    QVERIFY(s.f.chooser.shown[0].filter.startsWith(
        QStringLiteral("ｲﾒｰｼﾞ(*.png *.jpg *.jpeg *.gif *.webp *.svg)|")));
    // Checked for each row, accepted or refused: the picture that was there first keeps its
    // contents.
    QCOMPARE(fixture::readBytes(s.f.path(QStringLiteral("cat.png"))), QByteArray("kept"));
    QCOMPARE(shown, expected);
    if (expected.isEmpty()) {
        QCOMPARE(s.f.prompter.prompts, QStringList({warning}));
        QCOMPARE(s.text(), QString());
        // A refused file must not leave a copy behind, not even an empty one.
        QCOMPARE(fixture::folderEntries(s.f.folder), before);
        return;
    }
    QCOMPARE(s.f.prompter.prompts, QStringList());
    // The fragment is the dialog's own, with the name as the site sees it.
    QCOMPARE(s.text(), QStringLiteral("<center><img src=%1></center>\n").arg(expected));
    // A picture from outside must have arrived with its bytes intact. One from the site is only
    // referred to, so no second copy may appear.
    if (picked.startsWith(QLatin1String("out/")))
        QCOMPARE(fixture::readBytes(s.f.path(expected)), kOutsideBytes);
    else
        QCOMPARE(fixture::folderEntries(s.f.folder), before);
}

// Walks through both dialogs with the Tab key and checks that the browse button is reached and
// that it and the page list have names for screen readers. Neither dialog is confirmed, so the
// text must still be empty at the end.
void TestPictures::dialogControlsAreReachable()
{
    Site s;
    QVERIFY(s.open());
    QStringList imageReach;
    QStringList linkReach;
    onDialog(s.f.windows, "frm_Image", [&](QWidget* dialog) {
        // Inside the lambda a failed comparison only leaves the lambda. The dialog is then
        // cancelled and the test goes on to the checks after trigger().
        QCOMPARE(child<QPushButton>(*dialog, "cmd_Browse")->accessibleName(), u8("参照..."));
        imageReach = tabWalk(child<QLineEdit>(*dialog, "txt_Image"));
    });
    action(*s.editor, "mnu_Image")->trigger();
    QVERIFY(imageReach.contains(QStringLiteral("cmd_Browse")));
    onDialog(s.f.windows, "frm_Link", [&](QWidget* dialog) {
        QCOMPARE(child<QComboBox>(*dialog, "cmb_SitePages")->accessibleName(),
                 u8("サイトのページ"));
        linkReach = tabWalk(child<QLineEdit>(*dialog, "txt_LinkName"));
    });
    action(*s.editor, "mnu_Link")->trigger();
    QVERIFY(!linkReach.contains(QStringLiteral("cmb_SitePages"))); // no pages yet: disabled
    QCOMPARE(s.text(), QString());
}

// A drag is accepted as soon as it holds one picture. Other files in it are passed over, and the
// pictures go in one per line, in the order they were dropped.
void TestPictures::droppedFiles_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a picture from outside")
        << QStringList{"out/dog.png"} << true << "<center><img src=dog.png></center>\n";
    QTest::newRow("a picture of the site")
        << QStringList{"site/img/a.gif"} << true << "<center><img src=img/a.gif></center>\n";
    QTest::newRow("a text file") << QStringList{"out/notes.txt"} << false << "";
    QTest::newRow("pictures among other files")
        << QStringList{"out/dog.png", "out/notes.txt", "site/img/a.gif"} << true
        << "<center><img src=dog.png></center>\n<center><img src=img/a.gif></center>\n";
}

// Dropping follows the same naming as picking: a file from outside is copied into the site, and
// one from the site is named by its path within it.
void TestPictures::droppedFiles()
{
    QFETCH(QStringList, dropped);
    QFETCH(bool, taken);
    QFETCH(QString, expected);
    Site s;
    QVERIFY(s.open());
    QVERIFY(fixture::writeBytes(s.outside + QStringLiteral("dog.png"), kOutsideBytes));
    QVERIFY(fixture::writeBytes(s.outside + QStringLiteral("notes.txt"), "notes"));
    QVERIFY(fixture::writeBytes(s.f.path(QStringLiteral("img/a.gif")), "inside"));
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& name : dropped)
        urls << QUrl::fromLocalFile(name.startsWith(QLatin1String("site/"))
                                        ? s.f.path(name.mid(5))
                                        : s.outside + name.mid(4));
    // The drag carries addresses and text together. The box has to go by the addresses; if it fell
    // back to the text, the "file:" address of notes.txt would be inserted where nothing is
    // expected.
    mime.setUrls(urls);
    mime.setText(urls.first().toString()); // file managers send the address as text too

    QCOMPARE(dropOnText(*s.editor, mime), taken);
    QCOMPARE(s.text(), expected);
    if (expected.contains(QLatin1String("dog.png")))
        QCOMPARE(fixture::readBytes(s.f.path(QStringLiteral("dog.png"))), kOutsideBytes);
    // No row may bring the text file into the site, not even the one where it comes along with
    // pictures.
    QVERIFY(!QFileInfo::exists(s.f.path(QStringLiteral("notes.txt"))));
    // A file that is not a picture is turned away without a warning when dropped, unlike in the
    // dialog.
    QCOMPARE(s.f.prompter.prompts, QStringList());
}

// Text from other programs may separate its lines with U+2028, U+2029 or "\r\n". On the way into
// the box each of these becomes one ordinary line break.
void TestPictures::pastedLineSeparatorsBreakTheLine()
{
    Site s;
    QVERIFY(s.open());
    QPlainTextEdit* box = textBox(*s.editor);
    box->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("a\u2028b\u2029c\r\nd"));
    action(*s.editor, "mnu_Paste")->trigger();
    QCOMPARE(s.editor->draft().text, QStringLiteral("a\nb\nc\nd"));
    // Four paragraphs show that the breaks are real ones. A line separator kept inside a paragraph
    // would look the same on the screen but lower this count.
    QCOMPARE(box->blockCount(), 4);

    // Text dropped in comes the same way.
    QMimeData mime;
    mime.setText(QStringLiteral("\u2028e"));
    // dropOnText() drops at the end of the text, so the separator in front of "e" starts a fifth
    // line after "d".
    QVERIFY(dropOnText(*s.editor, mime));
    QCOMPARE(s.editor->draft().text, QStringLiteral("a\nb\nc\nd\ne"));
}

// The link dialog lists the pages of the project, without the entry for a new page. Choosing one
// fills in both the link's name and its address.
void TestPictures::linkDialogOffersTheSitePages()
{
    EditorFixture f;
    QVERIFY(f.make(project(3, {page("One", "qph00001.htm"), page("二番", "qph00002.htm")})));
    auto editor = f.open(1);
    QVERIFY(showAndActivate(*editor));
    QStringList items;
    QStringList reached;
    onDialog(f.windows, "frm_Link", [&](QWidget* dialog) {
        auto* pages = child<QComboBox>(*dialog, "cmb_SitePages");
        for (int i = 0; i < pages->count(); ++i)
            items << pages->itemText(i);
        QCOMPARE(pages->currentIndex(), -1); // nothing chosen, nothing filled
        QCOMPARE(child<QLineEdit>(*dialog, "txt_LinkName")->text(), QString());
        reached = tabWalk(child<QLineEdit>(*dialog, "txt_LinkName"));
        pages->setFocus();
        // With nothing chosen the index is -1, so the first Down key selects "One" at index 0 and
        // the second selects "二番" at index 1.
        QTest::keyClick(pages, Qt::Key_Down); // the keyboard chooses as the mouse does
        QTest::keyClick(pages, Qt::Key_Down);
        QCOMPARE(child<QLineEdit>(*dialog, "txt_LinkName")->text(), u8("二番"));
        QCOMPARE(child<QLineEdit>(*dialog, "txt_LinkURL")->text(), QStringLiteral("qph00002.htm"));
        child<QPushButton>(*dialog, "cmd_Ok")->click();
    });
    action(*editor, "mnu_Link")->trigger();
    // Compared after trigger() has returned and not in the lambda, so a failure here ends the test
    // itself. An entry shows the title and, in brackets, the file name, which tells pages with
    // equal titles apart.
    QCOMPARE(items, QStringList({QStringLiteral("One (qph00001.htm)"), u8("二番 (qph00002.htm)")}));
    QVERIFY(reached.contains(QStringLiteral("cmb_SitePages")));
    // The title is the visible part of the link and the bare file name its target.
    QCOMPARE(textBox(*editor)->toPlainText(), u8("<a href=\"qph00002.htm\">二番</a>\n"));
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
