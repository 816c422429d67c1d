// SPDX-License-Identifier: GPL-3.0-or-later
// HTML > ﾙﾋﾞ...: a reading set above its text, from the dialog into the page, the preview and
// a real browser.
#include "editor_fixture.h"
#include "editor_messages.h"
#include "insertion_dialogs.h"
#include "preview_pane.h"
#include "text.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace pkp;

namespace {

// Looks through the whole widget tree below the parent by type and object name. The result is null
// when no widget matches both, and the callers use it at once, so the names given here must stay
// in step with the dialog's.
template <typename T> T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

// The fixture is declared before the editor, so the editor is destroyed first, while the fixture
// it was opened from still exists.
struct Opened {
    EditorFixture f;
    std::unique_ptr<PageEditor> editor;
    QPlainTextEdit* text = nullptr;
};

// A new page holding `text`, with `from`..`to` selected (the caret alone when they are equal).
bool openPage(Opened& o, const QString& text, int from, int to)
{
    // Failures go back as false, so the caller's QVERIFY ends the test itself and not just this
    // helper.
    if (!o.f.make())
        return false;
    o.editor = o.f.open(0);
    if (!showAndActivate(*o.editor))
        return false;
    o.text = textBox(*o.editor);
    // The text goes in before the selection is made, because setPlainText puts the caret back to
    // the start.
    o.text->setPlainText(text);
    // textCursor() returns a copy: moving it changes nothing on screen until setTextCursor hands
    // it back.
    QTextCursor cursor = o.text->textCursor();
    cursor.setPosition(from);
    // KeepAnchor leaves the anchor at `from`, so 2 and 4 select the third and fourth characters. A
    // line break counts as one position.
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    o.text->setTextCursor(cursor);
    return true;
}

// Both values go into one arg() call, so a percent sign and digit inside the base would not be
// taken for the second placeholder.
QString ruby(const char* base, const char* reading)
{
    return u8("<ruby>%1<rp>(</rp><rt>%2</rt><rp>)</rp></ruby>").arg(u8(base), u8(reading));
}

} // namespace

class TestRuby : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Test mode moves the standard settings and data folders elsewhere, so a run leaves the user's
    // own alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void menuStandsAfterImage();
    void insertsAtCaretOrOverSelection_data();
    void insertsAtCaretOrOverSelection();
    void emptyOrMarkupIsRefused_data();
    void emptyOrMarkupIsRefused();
    void realModalDialog();
    void previewAndBrowserShowIt();
};

void TestRuby::menuStandsAfterImage()
{
    Opened o;
    QVERIFY(openPage(o, {}, 0, 0));
    QAction* image = action(*o.editor, "mnu_Image");
    QAction* entry = action(*o.editor, "mnu_Ruby");
    QVERIFY(image && entry);
    QCOMPARE(entry->text(), u8("ﾙﾋﾞ(&R)..."));
    auto* html = o.editor->findChild<QMenu*>(QStringLiteral("mnu_Html"));
    QVERIFY(html);
    const QList<QAction*> items = html->actions();
    // A separator counts as an action too, so one placed between the two entries would fail this.
    QCOMPARE(items.indexOf(entry), items.indexOf(image) + 1);
}

void TestRuby::insertsAtCaretOrOverSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("shownBase"); // what 親文字 holds when the dialog opens
    QTest::addColumn<QString>("typedBase"); // typed over it; empty: left as it was
    QTest::addColumn<QString>("result");
    // Position 2 lies after 昔あ, so those two characters stay in front of the ruby and the rest
    // follows it.
    QTest::newRow("at the caret") << u8("昔ある所に") << 2 << 2 << QString() << u8("在処")
                                  << u8("昔あ") + ruby("在処", "ありか") + u8("る所に");
    QTest::newRow("the selection becomes 親文字")
        << u8("この漢字は") << 2 << 4 << u8("漢字") << QString()
        << u8("この") + ruby("漢字", "ありか") + u8("は");
    QTest::newRow("親文字 changed: still in the selection's place")
        << u8("この漢字は") << 2 << 4 << u8("漢字") << u8("文字")
        << u8("この") + ruby("文字", "ありか") + u8("は");
    // The break is at position 3 and the second line starts at 4, so 1..6 runs from 行目 over the
    // break to 二行. The base box opens empty, nothing is replaced, and the ruby goes in at 6,
    // before the last 目.
    QTest::newRow("several lines selected are kept")
        << u8("一行目\n二行目") << 1 << 6 << QString() << u8("行")
        << u8("一行目\n二行") + ruby("行", "ありか") + u8("目"); // at the caret, its end
}

void TestRuby::insertsAtCaretOrOverSelection()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, shownBase);
    QFETCH(QString, typedBase);
    QFETCH(QString, result);
    Opened o;
    QVERIFY(openPage(o, text, from, to));
    QString seenBase;
    QString seenFocus;
    // The step is queued before the action is triggered, since it runs while trigger() is still
    // busy with the dialog. It only records what it sees: a QCOMPARE in here would leave the
    // lambda, not the test.
    o.f.windows.queue("frm_Ruby", [&](QWidget* dialog) {
        auto* base = child<QLineEdit>(*dialog, "txt_RubyBase");
        seenBase = base->text();
        // With no focus widget the name stays empty, and the comparison below fails instead of a
        // null pointer being used.
        seenFocus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        if (!typedBase.isEmpty())
            base->setText(typedBase);
        child<QLineEdit>(*dialog, "txt_RubyText")->setText(u8("ありか"));
        child<QPushButton>(*dialog, "cmd_Ok")->click();
    });
    action(*o.editor, "mnu_Ruby")->trigger();
    QCOMPARE(seenBase, shownBase);
    // With 親文字 given, the reading is what is left to type.
    QCOMPARE(seenFocus,
             shownBase.isEmpty() ? QStringLiteral("txt_RubyBase") : QStringLiteral("txt_RubyText"));
    QCOMPARE(o.text->toPlainText(), result);
    QCOMPARE(o.f.prompter.prompts, QStringList());
}

void TestRuby::emptyOrMarkupIsRefused_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<QString>("warning"); // when OK is pressed; none: nothing said
    // The first placeholder is filled in by each row with the caption of the box at fault. Rows
    // with an empty box expect no prompt, because OK is disabled there; markup leaves OK enabled
    // and is refused only when it is pressed.
    const QString refused = u8("W:%1に < > & \" の文字は使えません");
    QTest::newRow("both empty") << QString() << QString() << false << QString();
    QTest::newRow("no reading") << u8("漢字") << QString() << false << QString();
    QTest::newRow("spaces only") << u8("漢字") << u8("  ") << false << QString();
    QTest::newRow("a tag in 親文字")
        << u8("<b>漢字") << u8("かんじ") << true << refused.arg(u8("親文字"));
    QTest::newRow("a quote in ﾙﾋﾞ")
        << u8("漢字") << u8("\"かんじ") << true << refused.arg(u8("ﾙﾋﾞ"));
    QTest::newRow("an ampersand") << u8("R&B") << u8("アール") << true << refused.arg(u8("親文字"));
}

void TestRuby::emptyOrMarkupIsRefused()
{
    QFETCH(QString, base);
    QFETCH(QString, reading);
    QFETCH(bool, okEnabled);
    QFETCH(QString, warning);
    Opened o;
    QVERIFY(openPage(o, u8("本文"), 0, 0));
    // Starts as the opposite of what is expected, so the test fails if the step never runs.
    bool enabled = !okEnabled;
    bool stillOpen = false;
    o.f.windows.queue("frm_Ruby", [&](QWidget* dialog) {
        child<QLineEdit>(*dialog, "txt_RubyBase")->setText(base);
        child<QLineEdit>(*dialog, "txt_RubyText")->setText(reading);
        auto* ok = child<QPushButton>(*dialog, "cmd_Ok");
        enabled = ok->isEnabled();
        // click() does nothing on a disabled button, so the same step serves the rows with OK
        // enabled and those without.
        ok->click();
        // A refusal must leave the dialog open with the input in it. Cancel then closes it, so
        // that trigger() can return.
        stillOpen = dialog->isVisible();
        if (stillOpen)
            child<QPushButton>(*dialog, "cmd_Cancel")->click();
    });
    action(*o.editor, "mnu_Ruby")->trigger();
    QCOMPARE(enabled, okEnabled);
    QVERIFY(stillOpen);
    QCOMPARE(o.f.prompter.prompts, warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(o.text->toPlainText(), u8("本文"));
}

void TestRuby::realModalDialog()
{
    Opened o;
    QVERIFY(openPage(o, u8("この漢字は"), 2, 4));
    QString title;
    QStringList captions;
    // Started before the trigger, which blocks until the dialog closes: the timer fires inside the
    // dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->objectName();
        for (const char* name : {"cmd_Ok", "cmd_Cancel"})
            captions << child<QPushButton>(*dialog, name)->text();
        for (QLabel* label : dialog->findChildren<QLabel*>())
            captions << label->text();
        auto* reading = child<QLineEdit>(*dialog, "txt_RubyText");
        reading->insert(u8("かんじ"));            // typed
        QTest::keyClick(reading, Qt::Key_Return); // OK is the default
        // If Return did not close the dialog, it is closed here, so the test fails on the text
        // below instead of hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    // No step queued: the dialog runs its own modal loop.
    action(*o.editor, "mnu_Ruby")->trigger();
    QCOMPARE(title, QStringLiteral("frm_Ruby"));
    // Buttons were collected first, in the order of the loop, then the labels in the order
    // findChildren gives them.
    QCOMPARE(captions, (QStringList{u8("OK"), u8("キャンセル"), u8("親文字"), u8("ﾙﾋﾞ")}));
    QCOMPARE(o.text->toPlainText(), u8("この") + ruby("漢字", "かんじ") + u8("は"));
}

void TestRuby::previewAndBrowserShowIt()
{
    Opened o;
    QVERIFY(openPage(o, {}, 0, 0));
    titleBox(*o.editor)->setText(u8("物語"));
    // The page measures itself once a browser has laid it out.
    o.text->setPlainText(
        ruby("漢字", "かんじ") +
        QStringLiteral("<script>const r = document.querySelector('rt').getBoundingClientRect();"
                       "const b = document.querySelector('ruby').getBoundingClientRect();"
                       "document.body.dataset.above = String(r.bottom <= b.top + b.height / "
                       "2 && getComputedStyle(document.querySelector('rp')).display === "
                       "'none');</script>"));
    auto* preview = o.editor->findChild<PreviewPane*>(QStringLiteral("txt_Preview"));
    QVERIFY(preview);
    // The pane reads no ruby: it shows the reading in the brackets meant for such readers.
    QTRY_VERIFY(preview->toPlainText().contains(u8("漢字(かんじ)")));
    // The browser reads the page from disk, so it has to be saved first. The preview check above
    // has already run by the time a missing browser skips the rest.
    QVERIFY(o.editor->savePage());

    const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (browser.isEmpty())
        QSKIP("chromium is not installed");
    // A throwaway profile keeps the run apart from the user's own browser data. Declared before
    // the process, it is removed only after the process object is gone.
    QTemporaryDir profile;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The DOM is dumped after the page's script has run, so the attribute the script sets shows up
    // in the output.
    QStringList arguments = {
        QStringLiteral("--headless"), QStringLiteral("--disable-gpu"),
        QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--dump-dom"),
        QUrl::fromLocalFile(o.f.file(QStringLiteral("qph00000.htm"))).toString()};
    // The browser's sandbox refuses to start as root, and only then is it left out.
    if (::geteuid() == 0)
        arguments.prepend(QStringLiteral("--no-sandbox"));
    process.start(browser, arguments);
    QVERIFY(process.waitForFinished(180000)); // a guard against a hung browser
    const QString dom = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(dom.contains(u8("<rt>かんじ</rt>")), qPrintable(dom.left(400)));
    // True when the reading ends no lower than the middle of the ruby box and the brackets are
    // hidden: with a box top of 100 and a height of 40, its bottom may be at 120 at most.
    QVERIFY2(dom.contains(QStringLiteral("data-above=\"true\"")), qPrintable(dom.left(400)));
}

QTEST_MAIN(TestRuby)
#include "test_ruby.moc"
