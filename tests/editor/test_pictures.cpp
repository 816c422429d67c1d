// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"
#include "editor_messages.h"
#include "insertion_dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "file_dialog.h"
#include "qt_prompter.h"

using namespace pkp;

// Pictures by picking and dropping, the link dialog's list of pages, and text coming in with
// the line breaks the box shows.
class TestPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keeps the tests away from the user's own settings folders; Qt Test calls it once before the
    // first test.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pickerNamesOrCopiesThePicture_data();
    void pickerNamesOrCopiesThePicture();
    void typedNamesAreLookedFor_data();
    void typedNamesAreLookedFor();
    void pickedPictureIsCopiedOnlyOnOk();
    void notInSiteQuestionRunsItsBox();
    void dialogControlsAreReachable();
    void droppedFiles_data();
    void droppedFiles();
    void pastedLineSeparatorsBreakTheLine();
    void linkDialogOffersTheSitePages();
};

namespace {

// Matches by type as well as by object name, and gives null if either differs. The callers do not
// check for that.
template <typename T> T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

// Acts on the dialog `name` once it is up; one that `act` leaves open is cancelled.
void onDialog(ScriptedWindows& windows, const char* name, std::function<void(QWidget*)> act)
{
    // The step runs later, inside the trigger, so it keeps its own copy of the action. Variables
    // the action refers to must still exist then.
    windows.queue(name, [act](QWidget* dialog) {
        act(dialog);
        // A dialog that the action accepted or cancelled is already hidden and must keep its
        // result; rejecting is for one still open, so that the trigger can return.
        if (dialog->isVisible())
            static_cast<QDialog*>(dialog)->reject();
    });
}

// A real picture with nothing to take out, so a copy ready for the web keeps its bytes.
QByteArray outsidePicture()
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer device(&bytes);
    // QImage::save writes to a device that is already open, so the buffer is opened for writing
    // first.
    device.open(QIODevice::WriteOnly);
    picture.save(&device, "PNG");
    return bytes;
}
// Built once, before main and so without an application object, which QImage does not need. The
// tests compare copies with these same bytes.
const QByteArray kOutsideBytes = outsidePicture();

// Members are destroyed in reverse order, so the editor goes before the fixture whose project and
// prompter it uses.
struct Site {
    EditorFixture f;
    std::unique_ptr<PageEditor> editor;
    QString outside; // a folder beside the site folder, ending with "/"

    bool open()
    {
        if (!f.make())
            return false;
        outside = f.dir.path() + QStringLiteral("/pictures/");
        // The img folder must exist in the site before the tests can write img/a.gif or img/a.GIF
        // into it.
        if (!QDir().mkpath(outside) || !QDir().mkpath(f.folder + QStringLiteral("img")))
            return false;
        editor = f.open(0);
        return showAndActivate(*editor);
    }
    QString text() const { return textBox(*editor)->toPlainText(); }
};

// Drags `mime` over the page text and drops it at its end; whether the box took the drag.
bool dropOnText(PageEditor& editor, const QMimeData& mime)
{
    QPlainTextEdit* box = textBox(editor);
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    const QPoint at = box->cursorRect(end).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box->viewport(), &drop);
    // Acceptance is read from the enter event, but the move and drop are sent either way. A
    // refused drag therefore also shows that its drop leaves the text alone.
    return enter.isAccepted();
}

} // namespace

void TestPictures::pickerNamesOrCopiesThePicture_data()
{
    QTest::addColumn<QString>("picked");   // "site/…" or "out/…"
    QTest::addColumn<QString>("expected"); // the name the dialog shows; empty: refused
    QTest::addColumn<QString>("warning");
    // A picture already in the site is named by its path relative to the site folder, with its
    // letter case kept.
    QTest::newRow("inside the site") << "site/img/a.GIF"
                                     << "img/a.GIF" << QString();
    QTest::newRow("outside, its own name free") << "out/dog.webp"
                                                << "dog.webp" << QString();
    // The site already holds a cat.png, so the copy takes the first free numbered name and keeps
    // the extension.
    QTest::newRow("outside, its own name taken") << "out/cat.png"
                                                 << "img0001.png" << QString();
    // A name with a space and characters outside ASCII is replaced as a whole, and the extension
    // is put in lower case: "猫 2.JPEG" becomes "img0001.jpeg".
    QTest::newRow("outside, an unsafe name") << "out/猫 2.JPEG"
                                             << "img0001.jpeg" << QString();
    QTest::newRow("missing") << "out/gone.png" << QString()
                             << warning("イメージファイルをサイトのフォルダにコピーできません "
                                        "(ファイルまたはフォルダが見つかりません)");
    // The test fills notes.txt with the bytes of a real picture, so it is the file name's ending
    // that gets it refused, not its contents.
    QTest::newRow("no picture") << "out/notes.txt" << QString()
                                << warning("挿入できるイメージは png, jpg, jpeg, gif, webp, svg "
                                           "のファイルです");
}

void TestPictures::pickerNamesOrCopiesThePicture()
{
    QFETCH(QString, picked);
    QFETCH(QString, expected);
    // This local hides the function of the same name that the rows were built with; here it is the
    // finished prompt text.
    QFETCH(QString, warning);
    Site s;
    QVERIFY(s.open());
    // The contents differ from the pictures outside, so overwriting this file would show up in the
    // check after the dialog closes.
    QVERIFY(fixture::writeBytes(s.f.file(QStringLiteral("cat.png")), "kept"));
    QVERIFY(fixture::writeBytes(s.f.file(QStringLiteral("img/a.GIF")), "inside"));
    for (const QString& name : {u8("dog.webp"), u8("cat.png"), u8("猫 2.JPEG"), u8("notes.txt")})
        QVERIFY(fixture::writeBytes(s.outside + name, kOutsideBytes));
    // mid(5) drops "site/" and mid(4) drops "out/", leaving the path below the matching folder.
    const QString path = picked.startsWith(QLatin1String("site/")) ? s.f.file(picked.mid(5))
                                                                   : s.outside + picked.mid(4);
    // Taken after the test's own files are written, so a difference later can come from the dialog
    // alone.
    const QStringList before = fixture::folderEntries(s.f.folder);
    s.f.chooser.answers.enqueue(path);

    QString shown;
    onDialog(s.f.windows, "frm_Image", [&](QWidget* dialog) {
        child<QPushButton>(*dialog, "cmd_Browse")->click();
        shown = child<QLineEdit>(*dialog, "txt_Image")->text();
        // An empty name means that the pick was refused. O K is then not pressed, and onDialog
        // cancels the dialog.
        if (!shown.isEmpty())
            child<QPushButton>(*dialog, "cmd_Ok")->click();
    });
    action(*s.editor, "mnu_Image")->trigger();

    QCOMPARE(s.f.chooser.shown.size(), 1);
    QCOMPARE(s.f.chooser.shown[0].kind, QStringLiteral("open"));
    QCOMPARE(s.f.chooser.shown[0].title, u8("イメージファイルの選択"));
    // Checks just the beginning of the filter, which must offer the same six endings that the
    // warning names.
    QVERIFY(s.f.chooser.shown[0].filter.startsWith(
        QStringLiteral("ｲﾒｰｼﾞ(*.png *.jpg *.jpeg *.gif *.webp *.svg)|")));
    QCOMPARE(fixture::readBytes(s.f.file(QStringLiteral("cat.png"))), QByteArray("kept"));
    QCOMPARE(shown, expected);
    // A refused pick gives one warning and must leave both the page text and the site folder as
    // they were.
    if (expected.isEmpty()) {
        QCOMPARE(s.f.prompter.prompts, QStringList({warning}));
        QCOMPARE(s.text(), QString());
        QCOMPARE(fixture::folderEntries(s.f.folder), before);
        return;
    }
    QCOMPARE(s.f.prompter.prompts, QStringList());
    // The fragment is the dialog's own, with the name as the site sees it.
    QCOMPARE(s.text(), QStringLiteral("<center><img src=%1></center>\n").arg(expected));
    if (picked.startsWith(QLatin1String("out/")))
        QCOMPARE(fixture::readBytes(s.f.file(expected)), kOutsideBytes);
    else
        QCOMPARE(fixture::folderEntries(s.f.folder), before);
}

void TestPictures::typedNamesAreLookedFor_data()
{
    // "$OUT" stands for the folder beside the site, "$SITE" for the site folder.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");    // the Yes/No answer, or the button of the choice; -1: none
    QTest::addColumn<QString>("asked"); // "", "QN" or "QC"
    QTest::addColumn<QString>("inserted"); // the src as written; empty: the dialog stays open
    QTest::addColumn<QString>("copied");   // the name a copy took in the site; empty: none
    // Each row reads typed name, answer, question asked, src inserted, file copied. An empty
    // question means that the dialog must insert without asking.
    QTest::newRow("in the site") << "cat.png" << -1 << ""
                                 << "cat.png"
                                 << "";
    // An unquoted attribute value would end at the space, so this src is written in quotes.
    QTest::newRow("in the site, with a space, quoted") << "my photo.jpg" << -1 << ""
                                                       << "\"my photo.jpg\""
                                                       << "";
    // Found by decoding %20 to a space, yet inserted as typed. Without a space in it the src needs
    // no quotes.
    QTest::newRow("in the site, percent-encoded") << "my%20photo.jpg" << -1 << ""
                                                  << "my%20photo.jpg"
                                                  << "";
    QTest::newRow("in a folder of the site") << "img/a.GIF" << -1 << ""
                                             << "img/a.GIF"
                                             << "";
    // A full path to a file in the site must be cut down to its part below the site folder.
    QTest::newRow("a path of the site made relative") << "$SITE/img/a.GIF" << -1 << ""
                                                      << "img/a.GIF"
                                                      << "";
    QTest::newRow("missing, No") << "photo.png" << int(AnswerNo) << "QN"
                                 << ""
                                 << "";
    QTest::newRow("missing, Yes") << "photo.png" << int(AnswerYes) << "QN"
                                  << "photo.png"
                                  << "";
    // A question that ends with no answer counts as No: nothing is inserted and the dialog stays
    // open.
    QTest::newRow("missing, no box") << "photo.png" << int(AnswerNone) << "QN"
                                     << ""
                                     << "";
    // A path that leads to no file here gets the plain Yes/No question, since there is nothing
    // that could be copied.
    QTest::newRow("a path of another system") << "C:\\pics\\a.jpg" << int(AnswerNo) << "QN"
                                              << ""
                                              << "";
    QTest::newRow("a home path that is not there")
        << "~/no-such-folder-here/tomato.jpg" << int(AnswerNo) << "QN"
        << ""
        << "";
    // A file that exists outside the site gets the question with three buttons: 0 copies it in, 1
    // inserts the name as typed, 2 is No.
    QTest::newRow("outside, copied in") << "$OUT/tomato.jpg" << 0 << "QC"
                                        << "tomato.jpg"
                                        << "tomato.jpg";
    // The expanded folder starts with a slash of its own, so the address comes out with three
    // slashes after "file:".
    QTest::newRow("outside as a file address, copied in") << "file://$OUT/tomato.jpg" << 0 << "QC"
                                                          << "tomato.jpg"
                                                          << "tomato.jpg";
    // Relative names are taken from the site folder, and the pictures folder lies right beside it.
    QTest::newRow("outside through .., copied in") << "../pictures/tomato.jpg" << 0 << "QC"
                                                   << "tomato.jpg"
                                                   << "tomato.jpg";
    // The inserted name must be the one the copy really got, not the one that was typed.
    QTest::newRow("outside, its name taken in the site") << "$OUT/cat.png" << 0 << "QC"
                                                         << "img0001.png"
                                                         << "img0001.png";
    QTest::newRow("outside, inserted as typed") << "$OUT/tomato.jpg" << 1 << "QC"
                                                << "$OUT/tomato.jpg"
                                                << "";
    QTest::newRow("outside, No") << "$OUT/tomato.jpg" << 2 << "QC"
                                 << ""
                                 << "";
    // Closing the question without choosing has the same effect as its No button.
    QTest::newRow("outside, no box") << "$OUT/tomato.jpg" << -1 << "QC"
                                     << ""
                                     << "";
}

void TestPictures::typedNamesAreLookedFor()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(QString, inserted);
    QFETCH(QString, copied);
    Site s;
    QVERIFY(s.open());
    QVERIFY(fixture::writeBytes(s.f.file(QStringLiteral("cat.png")), "kept"));
    QVERIFY(fixture::writeBytes(s.f.file(QStringLiteral("my photo.jpg")), "site"));
    QVERIFY(fixture::writeBytes(s.f.file(QStringLiteral("img/a.GIF")), "inside"));
    QVERIFY(fixture::writeBytes(s.outside + QStringLiteral("tomato.jpg"), kOutsideBytes));
    QVERIFY(fixture::writeBytes(s.outside + QStringLiteral("cat.png"), kOutsideBytes));
    // Takes the name by value because replace() changes it in place. The slash belongs to the
    // placeholder, as both folder paths already end with one.
    const auto expand = [&](QString name) {
        return name.replace(QStringLiteral("$OUT/"), s.outside)
            .replace(QStringLiteral("$SITE/"), s.f.folder);
    };
    typed = expand(typed);
    inserted = expand(inserted);
    const QStringList before = fixture::folderEntries(s.f.folder);
    // The two kinds of question draw on separate queues. Rows without a question queue nothing,
    // and the recorded prompts must then be empty.
    if (asked == QLatin1String("QN"))
        s.f.prompter.queueAnswers({Answer(answer)});
    else if (asked == QLatin1String("QC"))
        s.f.prompter.choices.enqueue(answer);

    bool stayedOpen = false;
    onDialog(s.f.windows, "frm_Image", [&](QWidget* dialog) {
        child<QLineEdit>(*dialog, "txt_Image")->setText(typed);
        child<QPushButton>(*dialog, "cmd_Ok")->click();
        // Has to be read inside the step, because onDialog rejects a dialog that is still open as
        // soon as the step returns.
        stayedOpen = dialog->isVisible();
    });
    action(*s.editor, "mnu_Image")->trigger();

    const char* notInSite = "そのファイルはサイトのフォルダにありません。このまま挿入しますか";
    // The wording is the same in both questions. The choice adds the button for copying and has 2,
    // its last button, as the default, so both questions default to No.
    if (asked.isEmpty())
        QCOMPARE(s.f.prompter.prompts, QStringList());
    else if (asked == QLatin1String("QN"))
        QCOMPARE(s.f.prompter.prompts, QStringList({questionDefaultNo(notInSite)}));
    else
        QCOMPARE(s.f.prompter.prompts,
                 QStringList({choice({u8("サイトにコピーして挿入"), u8("はい"), u8("いいえ")}, 2,
                                     notInSite)}));
    QCOMPARE(stayedOpen, inserted.isEmpty());
    QCOMPARE(s.text(), inserted.isEmpty()
                           ? QString()
                           : QStringLiteral("<center><img src=%1></center>\n").arg(inserted));
    // A copy may add a file to the site folder; in the other rows, the folder's entries must not
    // change.
    if (copied.isEmpty()) {
        QCOMPARE(fixture::folderEntries(s.f.folder), before);
    } else {
        QCOMPARE(fixture::readBytes(s.f.file(copied)), kOutsideBytes);
        // Matters most in the row where cat.png is taken: the copy goes beside the site's own
        // file, never over it.
        QCOMPARE(fixture::readBytes(s.f.file(QStringLiteral("cat.png"))), QByteArray("kept"));
    }
}

void TestPictures::pickedPictureIsCopiedOnlyOnOk()
{
    Site s;
    QVERIFY(s.open());
    QVERIFY(fixture::writeBytes(s.outside + QStringLiteral("dog.png"), kOutsideBytes));
    const QStringList before = fixture::folderEntries(s.f.folder);

    // Picked, then cancelled: the site folder is as it was.
    s.f.chooser.answers.enqueue(s.outside + QStringLiteral("dog.png"));
    QString shown;
    onDialog(s.f.windows, "frm_Image", [&](QWidget* dialog) {
        child<QPushButton>(*dialog, "cmd_Browse")->click();
        // The dialog already shows the name the copy would get, although nothing has been written
        // yet.
        shown = child<QLineEdit>(*dialog, "txt_Image")->text();
        child<QPushButton>(*dialog, "cmd_Cancel")->click();
    });
    action(*s.editor, "mnu_Image")->trigger();
    QCOMPARE(shown, QStringLiteral("dog.png"));
    QCOMPARE(fixture::folderEntries(s.f.folder), before);
    QCOMPARE(s.text(), QString());

    // Picked, then the name typed over: the typed one counts, and nothing is copied for the pick.
    s.f.chooser.answers.enqueue(s.outside + QStringLiteral("dog.png"));
    // other.png is not in the site either, so the typed name raises the question, and Yes lets it
    // through.
    s.f.prompter.queueAnswers({AnswerYes});
    onDialog(s.f.windows, "frm_Image", [&](QWidget* dialog) {
        child<QPushButton>(*dialog, "cmd_Browse")->click();
        child<QLineEdit>(*dialog, "txt_Image")->setText(QStringLiteral("other.png"));
        child<QPushButton>(*dialog, "cmd_Ok")->click();
    });
    action(*s.editor, "mnu_Image")->trigger();
    QCOMPARE(fixture::folderEntries(s.f.folder), before);
    QCOMPARE(s.text(), QStringLiteral("<center><img src=other.png></center>\n"));
    // The single prompt belongs to the typed name, so the abandoned pick asked nothing.
    QCOMPARE(s.f.prompter.prompts.size(), 1);
}

void TestPictures::notInSiteQuestionRunsItsBox()
{
    EditorFixture f;
    QVERIFY(f.make());
    // A real prompter replaces the fixture's scripted one, so pressing O K opens an actual message
    // box with its own event loop.
    QtPrompter prompter;
    ImageDialog dialog(prompter, nullptr);
    FileDialog files(f.chooser);
    // Gives the dialog the folder in which typed names are looked for; photo.png is not there.
    dialog.setPicker(files, f.folder);
    QString seen;
    bool defaultIsNo = false;
    // Runs inside the message box's loop, when the box is the active modal widget. If there is
    // none it leaves seen empty, and the comparison at the end fails.
    const auto pressOnBox = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = box->text();
        defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
        // Return presses the default button, so this closes the box and at the same time shows
        // what a hasty Enter would answer.
        QTest::keyClick(box, Qt::Key_Return);
    };
    bool stayedOpen = false;
    // exec() below blocks, so the whole script is armed first and starts once the dialog's loop
    // runs.
    QTimer::singleShot(0, &dialog, [&] {
        child<QLineEdit>(dialog, "txt_Image")->setText(QStringLiteral("photo.png"));
        // Must be armed before the click on O K, which does not return until the message box is
        // closed.
        QTimer::singleShot(0, pressOnBox);
        child<QPushButton>(dialog, "cmd_Ok")->click();
        stayedOpen = dialog.isVisible();
        // Ends exec(); after No the dialog remains open and would otherwise wait for input
        // forever.
        dialog.reject();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(stayedOpen); // Enter answers No
    QCOMPARE(dialog.insertion(), std::nullopt);
    QCOMPARE(seen, u8("そのファイルはサイトのフォルダにありません。このまま挿入しますか"));
    QVERIFY(defaultIsNo);
}

void TestPictures::dialogControlsAreReachable()
{
    Site s;
    QVERIFY(s.open());
    QStringList imageReach;
    QStringList linkReach;
    // A failing QCOMPARE in this step leaves the lambda alone, but Qt Test still records the
    // failure for the running test.
    onDialog(s.f.windows, "frm_Image", [&](QWidget* dialog) {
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
    // Both dialogs were left open by their steps and cancelled by onDialog, so neither may have
    // inserted anything.
    QCOMPARE(s.text(), QString());
}

void TestPictures::droppedFiles_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a picture from outside")
        << QStringList{"out/dog.png"} << true << "<center><img src=dog.png></center>\n";
    QTest::newRow("a picture of the site")
        << QStringList{"site/img/a.gif"} << true << "<center><img src=img/a.gif></center>\n";
    // A drag without a picture is already turned down on entering, even though it also carries
    // text.
    QTest::newRow("a text file") << QStringList{"out/notes.txt"} << false << "";
    // One picture is enough for the drag to be taken. The text file is passed over, and the
    // pictures keep the order in which they were dropped.
    QTest::newRow("pictures among other files")
        << QStringList{"out/dog.png", "out/notes.txt", "site/img/a.gif"} << true
        << "<center><img src=dog.png></center>\n<center><img src=img/a.gif></center>\n";
}

void TestPictures::droppedFiles()
{
    QFETCH(QStringList, dropped);
    QFETCH(bool, taken);
    QFETCH(QString, expected);
    Site s;
    QVERIFY(s.open());
    QVERIFY(fixture::writeBytes(s.outside + QStringLiteral("dog.png"), kOutsideBytes));
    QVERIFY(fixture::writeBytes(s.outside + QStringLiteral("notes.txt"), "notes"));
    QVERIFY(fixture::writeBytes(s.f.file(QStringLiteral("img/a.gif")), "inside"));
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& name : dropped)
        urls << QUrl::fromLocalFile(name.startsWith(QLatin1String("site/"))
                                        ? s.f.file(name.mid(5))
                                        : s.outside + name.mid(4));
    mime.setUrls(urls);
    // If the box handled the drop as text, this address would end up in the page instead of an
    // image tag.
    mime.setText(urls.first().toString()); // file managers send the address as text too

    QCOMPARE(dropOnText(*s.editor, mime), taken);
    // Copies run off the window's thread; their fragments follow.
    QTRY_COMPARE(s.text(), expected);
    if (expected.contains(QLatin1String("dog.png")))
        QCOMPARE(fixture::readBytes(s.f.file(QStringLiteral("dog.png"))), kOutsideBytes);
    // Other files must not reach the site folder, even when they come along with pictures.
    QVERIFY(!QFileInfo::exists(s.f.file(QStringLiteral("notes.txt"))));
    QCOMPARE(s.f.prompter.prompts, QStringList());
}

void TestPictures::pastedLineSeparatorsBreakTheLine()
{
    Site s;
    QVERIFY(s.open());
    QPlainTextEdit* box = textBox(*s.editor);
    box->setFocus();
    // The clipboard holds three kinds of break, U+2028, U+2029 and \r\n, and each must become one
    // plain line break.
    QApplication::clipboard()->setText(QStringLiteral("a\u2028b\u2029c\r\nd"));
    action(*s.editor, "mnu_Paste")->trigger();
    // Compared through the draft, because toPlainText also turns a U+2028 left in the box into a
    // line break and would hide it.
    QCOMPARE(s.editor->draft().text, QStringLiteral("a\nb\nc\nd"));
    QCOMPARE(box->blockCount(), 4);

    // Text dropped in comes the same way.
    QMimeData mime;
    mime.setText(QStringLiteral("\u2028e"));
    QVERIFY(dropOnText(*s.editor, mime));
    // The drop lands at the end, after "d", where its leading U+2028 has to start a fifth line.
    QCOMPARE(s.editor->draft().text, QStringLiteral("a\nb\nc\nd\ne"));
}

void TestPictures::linkDialogOffersTheSitePages()
{
    EditorFixture f;
    QVERIFY(f.make(project(3, {page("One", "qph00001.htm"), page("二番", "qph00002.htm")})));
    auto editor = f.open(1);
    QVERIFY(showAndActivate(*editor));
    QStringList items;
    // Filled in the step but checked after the dialog has closed, where a failed check ends the
    // test itself.
    QStringList reached;
    onDialog(f.windows, "frm_Link", [&](QWidget* dialog) {
        auto* pages = child<QComboBox>(*dialog, "cmb_SitePages");
        for (int i = 0; i < pages->count(); ++i)
            items << pages->itemText(i);
        // Index -1 means that opening the dialog selects no page, so the name field stays empty
        // until the user chooses.
        QCOMPARE(pages->currentIndex(), -1); // nothing chosen, nothing filled
        QCOMPARE(child<QLineEdit>(*dialog, "txt_LinkName")->text(), QString());
        reached = tabWalk(child<QLineEdit>(*dialog, "txt_LinkName"));
        pages->setFocus();
        // From no selection the first Down chooses entry 0 and the second entry 1, so both fields
        // must end up with the values of the second page.
        QTest::keyClick(pages, Qt::Key_Down); // the keyboard chooses as the mouse does
        QTest::keyClick(pages, Qt::Key_Down);
        QCOMPARE(child<QLineEdit>(*dialog, "txt_LinkName")->text(), u8("二番"));
        QCOMPARE(child<QLineEdit>(*dialog, "txt_LinkURL")->text(), QStringLiteral("qph00002.htm"));
        child<QPushButton>(*dialog, "cmd_Ok")->click();
    });
    action(*editor, "mnu_Link")->trigger();
    // Each entry shows the title with the file name in parentheses, in the order of the project's
    // pages.
    QCOMPARE(items, QStringList({QStringLiteral("One (qph00001.htm)"), u8("二番 (qph00002.htm)")}));
    QVERIFY(reached.contains(QStringLiteral("cmb_SitePages")));
    QCOMPARE(textBox(*editor)->toPlainText(), u8("<a href=\"qph00002.htm\">二番</a>\n"));
}

// Supplies main() with a QApplication and runs the private slots. The .moc file is included
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
