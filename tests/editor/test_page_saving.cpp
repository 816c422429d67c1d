// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_fixture.h"
#include "editor_messages.h"
#include "page_file.h"
#include "publish_messages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace pkp;

// Saving a page: the file written byte for byte, the page list and the counter, and the
// refusals that leave everything as it was.
class TestPageSaving : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set before any editor is created, so that paths looked up during the tests already point to
    // the test locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void savesNewPages();
    void savesExistingPage();
    void saveAsNew_data();
    void saveAsNew();
    void refusesPage_data();
    void refusesPage();
    void writesTextUnchanged();
    void namesOutsideFolderAreNotTouched_data();
    void namesOutsideFolderAreNotTouched();
    void recordedFolderIsNeverUsed();
    void failedWriteRecordsNothing_data();
    void failedWriteRecordsNothing();
    void counterLimit();
    void neverGivesOneNameToTwoPages();
};

// Follows two new pages from typing to reading back. It shows how the counter, the file names and
// the rows move together: each save uses the name held by row 0, puts the page at row 1 and gives
// row 0 the next name.
void TestPageSaving::savesNewPages()
{
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    // The blanks around the title are dropped by a successful save, in the file, the list, the
    // title box and the window caption alike.
    typeInto(*editor, QStringLiteral("  Top  "), QStringLiteral("abc"));
    QVERIFY(action(*editor, "mnu_Save")->isEnabled());
    action(*editor, "mnu_Save")->trigger();

    QCOMPARE(f.prompter.prompts, QStringList());
    QCOMPARE(fixture::readBytes(f.file("qph00000.htm")), expectedPageFile("Top", 1, "abc"));
    QCOMPARE(f.pages.count(), 2);
    // The counter was 0 for this save and is 1 now, so the entry for a new page already carries
    // qph00001.htm as the name to be used next.
    QCOMPARE(f.pages.row(0), page("＜新規＞", "qph00001.htm"));
    QCOMPARE(f.pages.row(1), page("Top", "qph00000.htm"));
    QCOMPARE(f.pages.selectedRow(), 1);
    QCOMPARE(f.storedCounter(), 1);
    QCOMPARE(titleBox(*editor)->text(), QStringLiteral("Top"));
    QCOMPARE(editor->windowTitle(), f.mainCaption + QStringLiteral(" / Top"));
    QVERIFY(!action(*editor, "mnu_Save")->isEnabled());
    QVERIFY(!editor->hasUnsavedChanges());

    // The editor now stands on the new page: a second save rewrites the same file.
    textBox(*editor)->setPlainText(QStringLiteral("abcd"));
    QVERIFY(editor->savePage());
    QCOMPARE(fixture::readBytes(f.file("qph00000.htm")), expectedPageFile("Top", 1, "abcd"));
    QCOMPARE(f.pages.count(), 2);
    QCOMPARE(f.storedCounter(), 1);
    // Destroys the first editor before the next one is made. A plain assignment would create the
    // new editor while the old one still exists.
    editor.reset();

    // A second new page goes on top, under the next name.
    editor = f.open(0);
    typeInto(*editor, QStringLiteral("Second"), QStringLiteral("x\n"));
    action(*editor, "mnu_Color_2")->trigger();
    QVERIFY(editor->savePage());
    // The box holds "x" and one line break, and the break goes to the file as CR LF.
    QCOMPARE(fixture::readBytes(f.file("qph00001.htm")), expectedPageFile("Second", 2, "x\r\n"));
    // New pages go in directly below row 0, so Second takes row 1 and pushes Top to row 2.
    QCOMPARE(f.pages.row(1), page("Second", "qph00001.htm", 2));
    QCOMPARE(f.pages.row(2), page("Top", "qph00000.htm"));
    QCOMPARE(f.pages.row(0), page("＜新規＞", "qph00002.htm"));
    QCOMPARE(f.storedCounter(), 2);
    editor.reset();

    // Reading back gives exactly what was saved.
    editor = f.open(1);
    QCOMPARE(textBox(*editor)->toPlainText(), QStringLiteral("x\n"));
    QVERIFY(action(*editor, "mnu_Color_2")->isChecked());
    editor = f.open(2);
    QCOMPARE(titleBox(*editor)->text(), QStringLiteral("Top"));
    QCOMPARE(textBox(*editor)->toPlainText(), QStringLiteral("abcd"));
}

// Saving an existing page changes its own file and row in place. The counter stays at 2 and the
// entry for a new page keeps its name, since no name was used up.
void TestPageSaving::savesExistingPage()
{
    EditorFixture f;
    QVERIFY(f.make(project(2, {page("P", "qph00000.htm"), page("Q", "qph00001.htm", 2)})));
    const QByteArray pFile = pageWithText("p");
    QVERIFY(fixture::writeBytes(f.file("qph00000.htm"), pFile));
    QVERIFY(fixture::writeBytes(f.file("qph00001.htm"), pageWithText("old")));
    auto editor = f.open(2);
    textBox(*editor)->setPlainText(QStringLiteral("new"));
    action(*editor, "mnu_Color_5")->trigger();
    action(*editor, "mnu_Save")->trigger();

    QCOMPARE(f.prompter.prompts, QStringList());
    QCOMPARE(fixture::readBytes(f.file("qph00001.htm")), expectedPageFile("Q", 5, "new"));
    // The neighbour's file is compared byte for byte to show that the save went to the selected
    // row's file only.
    QCOMPARE(fixture::readBytes(f.file("qph00000.htm")), pFile);
    QCOMPARE(f.pages.count(), 3);
    QCOMPARE(f.pages.row(2), page("Q", "qph00001.htm", 5));
    QCOMPARE(f.pages.row(0), page("＜新規＞", "qph00002.htm"));
    QCOMPARE(f.pages.selectedRow(), 2);
    QCOMPARE(f.storedCounter(), 2);
    QCOMPARE(editor->windowTitle(), f.mainCaption + QStringLiteral(" / Q"));
}

void TestPageSaving::saveAsNew_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(AnswerYes);
    QTest::newRow("no") << int(AnswerNo);
}

// Saves an existing page under a new name. The text and colour 4 go along with the changed title,
// while the original keeps its old title, its row data and its file.
void TestPageSaving::saveAsNew()
{
    QFETCH(int, answer);
    EditorFixture f;
    QVERIFY(f.make(project(2, {page("P", "qph00000.htm"), page("Q", "qph00001.htm", 4)})));
    const QByteArray qFile = pageWithText("q text");
    QVERIFY(fixture::writeBytes(f.file("qph00001.htm"), qFile));
    auto editor = f.open(2);
    titleBox(*editor)->setText(QStringLiteral("Q2"));
    f.prompter.queueAnswers({pkp::Answer(answer)});
    action(*editor, "mnu_NewSave")->trigger();

    QCOMPARE(f.prompter.prompts, QStringList({question(msg::kSaveAsNew)}));
    QCOMPARE(fixture::readBytes(f.file("qph00001.htm")), qFile);
    // No must leave everything as it was, including the edit itself, which still counts as
    // unsaved.
    if (answer == AnswerNo) {
        QVERIFY(!QFile::exists(f.file("qph00002.htm")));
        QCOMPARE(f.pages.count(), 3);
        QCOMPARE(f.pages.selectedRow(), 2);
        QCOMPARE(f.storedCounter(), 2);
        QVERIFY(editor->hasUnsavedChanges());
        return;
    }
    QCOMPARE(fixture::readBytes(f.file("qph00002.htm")), expectedPageFile("Q2", 4, "q text"));
    QCOMPARE(f.pages.count(), 4);
    // The copy takes name 2 from the counter and goes to row 1. P and Q move down by one, so Q,
    // opened from row 2, is now at row 3, and the selection follows the copy.
    QCOMPARE(f.pages.row(1), page("Q2", "qph00002.htm", 4));
    QCOMPARE(f.pages.row(2), page("P", "qph00000.htm"));
    QCOMPARE(f.pages.row(3), page("Q", "qph00001.htm", 4));
    QCOMPARE(f.pages.row(0), page("＜新規＞", "qph00003.htm"));
    QCOMPARE(f.pages.selectedRow(), 1);
    QCOMPARE(f.storedCounter(), 3);
}

// Each row expects a single message. The title is judged before the text, which is why the row
// with both empty gets the title warning only.
void TestPageSaving::refusesPage_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString abc = QStringLiteral("abc");
    QTest::newRow("title of spaces") << QStringLiteral("   ") << abc << warning(msg::kNoTitle);
    QTest::newRow("both empty") << QString() << QString() << warning(msg::kNoTitle);
    // Blanks alone count as no text, just as they count as no title.
    QTest::newRow("text of spaces")
        << QStringLiteral("T") << QStringLiteral("   ") << warning(msg::kNoText);
    QTest::newRow("comma") << QStringLiteral("  a,b  ") << abc << warning(msg::kInvalidTitle);
    QTest::newRow("quote") << QStringLiteral("a\"b") << abc << warning(msg::kInvalidTitle);
    QTest::newRow("angle") << QStringLiteral("<b>") << abc << warning(msg::kInvalidTitle);
    QTest::newRow("tab") << QStringLiteral("a\tb") << abc << warning(msg::kInvalidTitle);
    // The marker is refused in the middle of a text and also as its very last part, so nothing has
    // to follow it for the check to work.
    QTest::newRow("end marker") << QStringLiteral("T") << QStringLiteral("ab<!q_pkphtm e>cd")
                                << warning(msg::kEndMarkerInText);
    QTest::newRow("end marker at end") << QStringLiteral("T") << QStringLiteral("ab\n<!q_pkphtm e>")
                                       << warning(msg::kEndMarkerInText);
}

void TestPageSaving::refusesPage()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    typeInto(*editor, title, text);
    // savePage() returns false when it refuses, so callers such as closing and preview can stop
    // there.
    QVERIFY(!editor->savePage());

    QCOMPARE(f.prompter.prompts, QStringList({expected}));
    QVERIFY(!QFile::exists(f.file("qph00000.htm")));
    // Trimming belongs to a successful save. After a refusal "  a,b  " must still be in the box
    // with its blanks, so the user goes on from what was typed.
    QCOMPARE(titleBox(*editor)->text(), title); // not trimmed
    QCOMPARE(f.pages.count(), 1);
    QCOMPARE(f.pages.selectedRow(), 0);
    QCOMPARE(f.storedCounter(), 0);
}

// Only the line breaks change on the way to the file. A comma and a quote are refused in a title
// but are ordinary characters in the text.
void TestPageSaving::writesTextUnchanged()
{
    EditorFixture f;
    QVERIFY(f.make());
    auto editor = f.open(0);
    // A lone line break is not empty; markup characters go in verbatim.
    typeInto(*editor, QStringLiteral("T"), QStringLiteral("\n  <a,\"b\">\n"));
    QVERIFY(editor->savePage());
    QCOMPARE(fixture::readBytes(f.file("qph00000.htm")),
             expectedPageFile("T", 1, "\r\n  <a,\"b\">\r\n"));
}

void TestPageSaving::namesOutsideFolderAreNotTouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("parent folder") << "parent";
    QTest::newRow("absolute path") << "absolute";
    QTest::newRow("the index page") << "index";
    QTest::newRow("the project file") << "project";
}

// The project names a file that is not one of its pages. Opening must not read it, and neither
// saving nor preview may write or launch it.
void TestPageSaving::namesOutsideFolderAreNotTouched()
{
    QFETCH(QString, kind);
    EditorFixture f;
    // The project folder lies directly inside f.dir, so "../victim.htm" and the absolute path lead
    // to the same file.
    const QString outside = f.dir.path() + QStringLiteral("/victim.htm");
    QString name = QStringLiteral("../victim.htm");
    if (kind == QLatin1String("absolute"))
        name = outside;
    else if (kind == QLatin1String("index"))
        name = QStringLiteral("index.htm");
    else if (kind == QLatin1String("project"))
        name = QStringLiteral("site.qph");
    QVERIFY(f.make(project(1, {{QStringLiteral("V"), name, 1}})));
    const QString victim = kind == QLatin1String("index")     ? f.file(QStringLiteral("index.htm"))
                           : kind == QLatin1String("project") ? f.path
                                                              : outside;
    // The project file already exists after make(). Writing page bytes over it here would destroy
    // the project under test, so that case uses it as it is.
    if (kind != QLatin1String("project"))
        QVERIFY(fixture::writeBytes(victim, pageWithText("secret")));
    const QByteArray victimBytes = fixture::readBytes(victim);

    auto editor = f.open(1);
    QCOMPARE(titleBox(*editor)->text(), QStringLiteral("V"));
    // The title comes from the list and is shown, but the text stays empty: the file's content
    // must not appear in the editor.
    QCOMPARE(textBox(*editor)->toPlainText(), QString());

    textBox(*editor)->setPlainText(QStringLiteral("overwrite"));
    QVERIFY(!editor->savePage());
    f.prompter.queueAnswers({AnswerYes}); // save before the preview: refused again
    action(*editor, "mnu_View_Brows")->trigger();
    // The message is put together from the fixed warning, the reason and a closing bracket. The
    // first prompt is the one from the direct savePage() call, before preview added its own.
    QCOMPARE(f.prompter.prompts.first(),
             warning(msg::kPageNotWritten) + u8(msg::kNotBareFileName) + QLatin1Char(')'));
    QCOMPARE(fixture::readBytes(victim), victimBytes);
    QCOMPARE(f.launcher.launched, QStringList());
    QCOMPARE(f.pages.row(1), (PageRow{QStringLiteral("V"), name, 1}));
    QVERIFY(editor->hasUnsavedChanges());
}

// A copied or crafted project records another folder; its page files are not the project's.
void TestPageSaving::recordedFolderIsNeverUsed()
{
    EditorFixture f;
    const QString elsewhere = f.dir.path() + QStringLiteral("/elsewhere/");
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(
        fixture::writeBytes(elsewhere + QStringLiteral("qph00000.htm"), pageWithText("theirs")));
    // The last argument records the other folder in the project. Both folders hold a qph00000.htm
    // with different text, so the text in the box tells which one was read.
    QVERIFY(f.make(project(1, {page("P", "qph00000.htm")}, elsewhere)));
    QVERIFY(fixture::writeBytes(f.file("qph00000.htm"), pageWithText("mine")));

    auto editor = f.open(1);
    QCOMPARE(textBox(*editor)->toPlainText(), QStringLiteral("mine"));
    textBox(*editor)->setPlainText(QStringLiteral("changed"));
    QVERIFY(editor->savePage());

    QVERIFY(fixture::readBytes(f.file("qph00000.htm")).contains("changed"));
    // The save must go to the project's real folder too, leaving the file in the recorded folder
    // as it was.
    QCOMPARE(fixture::readBytes(elsewhere + QStringLiteral("qph00000.htm")),
             pageWithText("theirs"));
}

void TestPageSaving::failedWriteRecordsNothing_data()
{
    QTest::addColumn<bool>("folderInTheWay"); // a folder holds the new page's name
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("limitFileSize");
    QTest::newRow("name taken by a folder, new page") << true << 0 << false;
    QTest::newRow("write cut short, page") << false << 1 << true;
}

// Makes the write itself fail in two ways, then checks that the list, the counter, the old file
// and the edits in the window are all as before. The list and counter may change only after the
// bytes are on disk.
void TestPageSaving::failedWriteRecordsNothing()
{
    QFETCH(bool, folderInTheWay);
    QFETCH(int, row);
    QFETCH(bool, limitFileSize);
    EditorFixture f;
    QVERIFY(f.make(project(1, {page("P", "qph00000.htm")})));
    // The counter is 1, so qph00001.htm is the name the new page will want, and a folder of that
    // name makes it impossible to create the file.
    if (folderInTheWay)
        QVERIFY(QDir().mkpath(f.file("qph00001.htm")));
    const QByteArray old = pageWithText("abc");
    QVERIFY(fixture::writeBytes(f.file("qph00000.htm"), old));
    // Copies taken before the save, so the rows can be compared whole afterwards.
    const std::vector<PageRow> rowsBefore = {f.pages.row(0), f.pages.row(1)};

    auto editor = f.open(row);
    typeInto(*editor, QStringLiteral("  P2  "), QStringLiteral("new text"));

    bool saved = true;
    if (limitFileSize) {
        // Root ignores permissions, so let the kernel refuse the bytes instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // Exceeding this limit raises SIGXFSZ, which would end the process. With the signal
        // ignored, the write fails with an error that the editor can report.
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit tiny = previous;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
        // without special rights.
        tiny.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &tiny);
        saved = editor->savePage();
        // Restored before any check, because a failing QVERIFY leaves the function at once and the
        // limit would then apply to every file written later in this process.
        setrlimit(RLIMIT_FSIZE, &previous);
    } else {
        saved = editor->savePage();
    }
    QVERIFY(!saved);
    QCOMPARE(f.prompter.prompts.size(), 1);
    const QString shown = f.prompter.prompts.first();
    QVERIFY2(shown.startsWith(warning(msg::kPageNotWritten)) && shown.endsWith(QLatin1Char(')')),
             qPrintable(shown));
    // The reason comes from the system and can vary, so the test asks only for at least one
    // character between the warning and the closing bracket.
    QVERIFY2(shown.size() > warning(msg::kPageNotWritten).size() + 1, "no error text");

    // A write that breaks off must leave the previous file whole, so the old version may not be
    // emptied or overwritten before the new one is complete.
    QCOMPARE(fixture::readBytes(f.file("qph00000.htm")), old);
    QVERIFY(!QFileInfo(f.file("qph00001.htm")).isFile());
    QCOMPARE(f.pages.count(), 2);
    QCOMPARE(f.pages.row(0), rowsBefore[0]);
    QCOMPARE(f.pages.row(1), rowsBefore[1]);
    QCOMPARE(f.pages.selectedRow(), row);
    QCOMPARE(f.storedCounter(), 1);
    QCOMPARE(titleBox(*editor)->text(), QStringLiteral("  P2  "));
    QVERIFY(editor->hasUnsavedChanges());
    QVERIFY(action(*editor, "mnu_Save")->isEnabled());
    // No partial or temporary file with the page prefix may stay behind. QDir::Files leaves out
    // the folder that the first case created.
    QCOMPARE(QDir(f.folder).entryList({QStringLiteral("qph*")}, QDir::Files),
             QStringList({QStringLiteral("qph00000.htm")}));
}

// The last name that can be given out is qph32766.htm, which takes the counter to its maximum. Row
// 0 then shows qph32767.htm, but saving under that name is refused.
void TestPageSaving::counterLimit()
{
    EditorFixture f;
    QVERIFY(f.make(project(kMaxHtmlCounter - 1, {page("P", "qph00000.htm")})));
    auto editor = f.open(0);
    typeInto(*editor, QStringLiteral("A"), QStringLiteral("a"));
    QVERIFY(editor->savePage());
    QVERIFY(QFile::exists(f.file("qph32766.htm")));
    QCOMPARE(f.storedCounter(), kMaxHtmlCounter);
    QCOMPARE(f.pages.row(0).fileName, QStringLiteral("qph32767.htm"));

    editor = f.open(0);
    typeInto(*editor, QStringLiteral("B"), QStringLiteral("b"));
    QVERIFY(!editor->savePage());
    QCOMPARE(f.prompter.prompts, QStringList({warning(msg::kCounterFull)}));
    QVERIFY(!QFile::exists(f.file("qph32767.htm")));
    // The three rows are the entry for a new page, A and P. The refused page B was not added.
    QCOMPARE(f.pages.count(), 3);
    QCOMPARE(f.pages.selectedRow(), 0);
    QCOMPARE(f.storedCounter(), kMaxHtmlCounter);
    QVERIFY(editor->hasUnsavedChanges());

    // Saving an existing page is not affected.
    editor = f.open(1);
    // Row 1 is page A with its own file name, so this save needs nothing from the counter.
    textBox(*editor)->setPlainText(QStringLiteral("a2"));
    QVERIFY(editor->savePage());
}

void TestPageSaving::neverGivesOneNameToTwoPages()
{
    // A counter that fell behind (a store that failed, a damaged project) must not hand out
    // the name of a page that exists.
    EditorFixture f;
    // The counter says 0 while qph00000.htm already belongs to P, so the name it points to is
    // taken.
    QVERIFY(f.make(project(0, {page("P", "qph00000.htm")})));
    const QByteArray pFile = pageWithText("p");
    QVERIFY(fixture::writeBytes(f.file("qph00000.htm"), pFile));
    auto editor = f.open(0);
    typeInto(*editor, QStringLiteral("N"), QStringLiteral("n"));
    QVERIFY(editor->savePage());
    QCOMPARE(fixture::readBytes(f.file("qph00000.htm")), pFile);
    // The save skips the taken name and uses 1, then stores 2. The counter catches up with the
    // pages instead of moving from 0 to 1, which would name the page just written.
    QCOMPARE(fixture::readBytes(f.file("qph00001.htm")), expectedPageFile("N", 1, "n"));
    QCOMPARE(f.pages.row(1), page("N", "qph00001.htm"));
    QCOMPARE(f.pages.row(2), page("P", "qph00000.htm"));
    QCOMPARE(f.pages.row(0).fileName, QStringLiteral("qph00002.htm"));
    QCOMPARE(f.storedCounter(), 2);
}

// Each test file has its own main() and so becomes a program of its own, with the moc code of its
// class included at the end.
QTEST_MAIN(TestPageSaving)
#include "test_page_saving.moc"
