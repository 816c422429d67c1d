// SPDX-License-Identifier: GPL-3.0-or-later
// ﾌｧｲﾙ > 以前の版 in the real editor: reached by keyboard, its controls named, and 戻す
// putting the chosen version back as an unsaved change.
#include "editor_fixture.h"

#include "editor_messages.h"
#include "file_size_limit.h"
#include "page_file.h"
#include "site_messages.h"
#include "text_file.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace pkp;

namespace {

// What the modal dialog showed, and what the test did in it.
struct Seen {
    QString dialog;
    QStringList names; // accessible names of the list, the view and the buttons
    QStringList rows;  // the list's titles, top first
    QStringList sizes; // the list's sizes, top first
    QString shownText;
    bool restoreEnabled = false;
    bool listHasFocus = false;
    bool columnsFit = false; // every column as wide as its widest text
};

bool columnsFit(const QTreeWidget& list)
{
    for (int column = 0; column < list.columnCount(); ++column) {
        int widest = list.fontMetrics().horizontalAdvance(list.headerItem()->text(column));
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            widest = std::max(
                widest, list.fontMetrics().horizontalAdvance(list.topLevelItem(i)->text(column)));
        if (list.header()->sectionSize(column) < widest)
            return false;
    }
    return true;
}

// Records the dialog's state, then moves down `down` rows and presses 戻す by keyboard,
// or closes it with 閉じる when `down` is negative.
void actInDialog(Seen& seen, int down)
{
    QTimer::singleShot(0, [&seen, down] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen.dialog = dialog->objectName();
        QApplication::setActiveWindow(dialog);
        if (!QTest::qWaitForWindowActive(dialog)) {
            dialog->reject();
            return;
        }
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lst_Versions"));
        auto* view = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txt_Version"));
        auto* restore = dialog->findChild<QPushButton*>(QStringLiteral("cmd_Restore"));
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("cmd_Close"));
        if (!list || !view || !restore || !close) {
            dialog->reject();
            return;
        }
        seen.names = {list->accessibleName(), view->accessibleName(), restore->accessibleName(),
                      close->accessibleName()};
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            seen.sizes << list->topLevelItem(i)->text(2);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            seen.rows << list->topLevelItem(i)->text(1);
        seen.restoreEnabled = restore->isEnabled();
        seen.columnsFit = columnsFit(*list);
        if (down < 0) {
            close->click();
            return;
        }
        seen.listHasFocus = QApplication::focusWidget() == list;
        for (int i = 0; i < down; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        seen.shownText = view->toPlainText();
        // Tab through the view to 戻す, and press it with the space bar.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == restore)
            QTest::keyClick(restore, Qt::Key_Space);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Alt+F opens the File menu, V its 以前の版 entry.
void chooseByKeyboard(PageEditor& editor)
{
    QTest::keyClick(&editor, Qt::Key_F, Qt::AltModifier);
    if (QWidget* menu = QApplication::activePopupWidget())
        QTest::keyClick(menu, Qt::Key_V);
}

} // namespace

class TestVersionsWindow : public QObject {
    Q_OBJECT
private:
    // A page saved three times: versions "一" (titled A), "二\r\n" (B) and the file holds "三".
    bool makePageWithVersions(EditorFixture& f)
    {
        if (!f.make(project(1, {page("A", "qph00000.htm", 2)})))
            return false;
        f.pages.select(1);
        if (!writePageFile(f.folder, QStringLiteral("qph00000.htm"), QStringLiteral("A"), 2,
                           QStringLiteral("一")))
            return false;
        f.session.load();
        return f.session.save({QStringLiteral("B"), u8("二\u00a0\n𠮷"), 5}) &&
               f.session.save({QStringLiteral("C"), u8("三"), 7});
    }

private Q_SLOTS:
    void restoreByKeyboardGivesAnUnsavedChange()
    {
        EditorFixture f;
        QVERIFY(makePageWithVersions(f));
        auto editor = f.open(1);
        QVERIFY(showAndActivate(*editor));
        QVERIFY(!action(*editor, "mnu_Save")->isEnabled());
        Seen seen;
        actInDialog(seen, 1);

        chooseByKeyboard(*editor);

        QCOMPARE(seen.dialog, QStringLiteral("frm_Versions"));
        QCOMPARE(seen.names, QStringList({u8("以前の版"), u8("内容"), u8("戻す"), u8("閉じる")}));
        QCOMPARE(seen.rows, QStringList({"B", "A"}));
        QVERIFY(seen.columnsFit);
        // Stored, and left out of the list: the page's current text.
        QCOMPARE(f.database.history().versions("qph00000.htm")->front().text, u8("三"));
        QVERIFY(seen.listHasFocus);
        QCOMPARE(seen.shownText, u8("一"));
        QCOMPARE(titleBox(*editor)->text(), QStringLiteral("A"));
        QCOMPARE(textBox(*editor)->toPlainText(), u8("一"));
        QVERIFY(action(*editor, "mnu_Save")->isEnabled());
        QVERIFY(editor->hasUnsavedChanges());
        // Nothing is written until the user saves.
        QCOMPARE(f.session.load().text, u8("三"));
        QVERIFY(f.prompter.prompts.isEmpty());
    }

    // The newest version, with its no-break space and a character outside Shift_JIS, comes
    // back exactly, colour included; saving it writes it as it was.
    void restoredVersionIsExact()
    {
        EditorFixture f;
        QVERIFY(makePageWithVersions(f));
        auto editor = f.open(1);
        QVERIFY(showAndActivate(*editor));
        Seen seen;
        actInDialog(seen, 0);
        action(*editor, "mnu_Versions")->trigger();

        QCOMPARE(editor->draft(), (PageDraft{"B", u8("二\u00a0\n𠮷"), 5}));
        QVERIFY(editor->savePage());
        QCOMPARE(fixture::readBytes(f.file("qph00000.htm")),
                 encodeCp932(pageFileText("B", 5, u8("二\u00a0\n𠮷"))));
    }

    // 戻す is one step of the page text's undo: Ctrl+Z or 編集 > 元に戻す gives back what was
    // typed, title and colour included, and a redo puts the version back again.
    void restoreIsOneUndoStep_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Ctrl+Z") << false;
        QTest::newRow("元に戻す") << true;
    }
    void restoreIsOneUndoStep()
    {
        QFETCH(bool, byMenu);
        EditorFixture f;
        QVERIFY(makePageWithVersions(f));
        auto editor = f.open(1);
        QVERIFY(showAndActivate(*editor));
        titleBox(*editor)->setFocus();
        QTest::keyClicks(titleBox(*editor), QStringLiteral("!"));
        textBox(*editor)->setFocus();
        QTest::keyClicks(textBox(*editor), QStringLiteral("ab"));
        QTest::keyClick(textBox(*editor), Qt::Key_Return);
        textBox(*editor)->insertPlainText(u8("\u00a0と\u2028ら"));
        action(*editor, "mnu_Color_3")->trigger();
        const PageDraft typed = editor->draft();
        QCOMPARE(typed.color, 3);

        Seen seen;
        actInDialog(seen, 1);
        chooseByKeyboard(*editor);
        QCOMPARE(editor->draft(), (PageDraft{"A", u8("一"), 2}));

        QVERIFY(showAndActivate(*editor));
        QCOMPARE(editor->focusWidget(), textBox(*editor));
        if (byMenu)
            action(*editor, "mnu_Undo")->trigger();
        else
            QTest::keyClick(editor->focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        const PageDraft undone = editor->draft();
        QCOMPARE(undone.title.toUtf8(), typed.title.toUtf8());
        QCOMPARE(undone.text.toUtf8(), typed.text.toUtf8());
        QCOMPARE(undone.color, typed.color);
        QCOMPARE(action(*editor, "mnu_Color_3")->isChecked(), true);
        QCOMPARE(action(*editor, "mnu_Color_2")->isChecked(), false);
        QVERIFY(action(*editor, "mnu_Save")->isEnabled());
        QVERIFY(editor->hasUnsavedChanges());

        action(*editor, "mnu_Redo")->trigger();
        QCOMPARE(editor->draft(), (PageDraft{"A", u8("一"), 2}));
        // Nothing was written on the way.
        QCOMPARE(f.session.load().text, u8("三"));
        QVERIFY(f.prompter.prompts.isEmpty());
    }

    void closeChangesNothing()
    {
        EditorFixture f;
        QVERIFY(makePageWithVersions(f));
        auto editor = f.open(1);
        Seen seen;
        actInDialog(seen, -1);
        action(*editor, "mnu_Versions")->trigger();
        QCOMPARE(seen.rows.size(), 2);
        QCOMPARE(textBox(*editor)->toPlainText(), u8("三"));
        QVERIFY(!editor->hasUnsavedChanges());
    }

    // A saved text the project file could not take as a version is told, after 保存 as
    // after the save asked on closing; the page file holds the text all the same.
    void failedRecordIsTold_data()
    {
        QTest::addColumn<bool>("onClosing");
        QTest::newRow("保存") << false;
        QTest::newRow("saved on closing") << true;
    }
    void failedRecordIsTold()
    {
        QFETCH(bool, onClosing);
        EditorFixture f;
        QVERIFY(makePageWithVersions(f));
        auto editor = f.open(1);
        QCoreApplication::processEvents();
        typeInto(*editor, QStringLiteral("C"), u8("四"));
        {
            FileSizeLimit limit(2048); // room for the page file, none for the engine's journal
            QVERIFY(limit.active());
            if (onClosing) {
                f.prompter.queueAnswers({AnswerYes});
                editor->reject();
            } else {
                QVERIFY(editor->savePage());
                QCoreApplication::processEvents();
            }
        }
        QCOMPARE(fixture::readBytes(f.file("qph00000.htm")),
                 encodeCp932(pageFileText("C", 7, u8("四"))));
        QStringList prompts = f.prompter.takePrompts();
        if (onClosing)
            QCOMPARE(prompts.takeFirst(), question3(msg::kSaveOnClose));
        QCOMPARE(prompts.size(), 1);
        QVERIFY2(prompts[0].startsWith(warning(msg::kVersionNotRecorded)), qPrintable(prompts[0]));
    }

    // A crafted version larger than the editor takes is listed, but its text is never read:
    // the view says why, and it cannot be put back.
    void versionTooLargeForTheEditorIsRefused()
    {
        EditorFixture f;
        QVERIFY(makePageWithVersions(f));
        f.database.close();
        QVERIFY(fixture::execSql(f.path,
                                 QStringLiteral("INSERT INTO t_PageVersion (FileName, SubTitle, "
                                                "Color, Content) VALUES ('qph00000.htm', 'Huge', "
                                                "1, CAST(zeroblob(200 * 1024 * 1024) AS TEXT))")));
        QVERIFY(f.database.open(f.path));
        auto editor = f.open(1);
        QVERIFY(showAndActivate(*editor));
        Seen seen;
        actInDialog(seen, 0);

        chooseByKeyboard(*editor);

        QCOMPARE(seen.rows, QStringList({"Huge", "C", "B", "A"}));
        QCOMPARE(seen.sizes,
                 QStringList({u8("大きすぎます"), u8("1 文字"), u8("4 文字"), u8("1 文字")}));
        QVERIFY(!seen.restoreEnabled);
        QCOMPARE(seen.shownText, u8(msg::kVersionTooLarge).arg(32));
        QCOMPARE(textBox(*editor)->toPlainText(), u8("三"));
        QVERIFY(!editor->hasUnsavedChanges());
        QVERIFY(f.prompter.prompts.isEmpty());
    }

    // A new page has no earlier versions: the list is empty and 戻す cannot be pressed.
    void newPageHasNone()
    {
        EditorFixture f;
        QVERIFY(f.make(project(0, {})));
        auto editor = f.open(0);
        Seen seen;
        actInDialog(seen, -1);
        action(*editor, "mnu_Versions")->trigger();
        QCOMPARE(seen.dialog, QStringLiteral("frm_Versions"));
        QCOMPARE(seen.rows, QStringList());
        QVERIFY(!seen.restoreEnabled);
    }
};

QTEST_MAIN(TestVersionsWindow)
#include "test_versions_window.moc"
