// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the desktop session through the real windows, and what it kept for the next start.
#include "main_window_harness.h"
#include "scratch_folders.h"

#include "app_messages.h"
#include "editor_messages.h"
#include "kept_page.h"
#include "session_script.h"
#include "site_messages.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

using namespace pkp;

namespace {

// Closes the editor, dropping what it still holds unsaved.
void closeEditor(MainWindowHarness& h, QWidget* editor)
{
    // Queued before the action, because closing asks about the unsaved text at once.
    h.prompter.queueAnswers({AnswerNo});
    in<QAction>(editor, "mnu_Close")->trigger();
}

} // namespace

// The tests type into the real windows, end the session through a ScriptedSession, and check its
// log, the prompts and the files kept beside the project. With interaction allowed, the user is
// asked as on closing; without it, nothing is asked and unsaved work goes to the kept files. The
// later tests write those files themselves and open the project, to see what is offered, what is
// put back and when the files are removed.
class SessionEndTest : public QObject {
    Q_OBJECT
private:
    fixture::ScratchFolders dir_;

    // Without a title the project starts with an empty one, which lets tests tell a committed
    // title from none.
    QString project(const QString& mainTitle = {}) { return onePageProject(dir_, mainTitle); }

private Q_SLOTS:
    void withLeaveToAskTheEditorAsksAsClosingWould_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("pageWritten");
        QTest::newRow("Yes saves") << int(AnswerYes) << QStringList{"release"} << true;
        QTest::newRow("No leaves") << int(AnswerNo) << QStringList{"release"} << false;
        // Only Cancel puts "cancel" in the log. "release" follows in all three rows, so the
        // permission to ask is given back even when the session is stopped.
        QTest::newRow("Cancel stays")
            << int(AnswerCancel) << QStringList{"cancel", "release"} << false;
    }
    void withLeaveToAskTheEditorAsksAsClosingWould()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, after);
        QFETCH(bool, pageWritten);
        const QString path = project();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.box("txt_MainTitle")->setText(QStringLiteral("Site"));
        ScriptedSession session;
        // The checks inside the callback do not run if no editor comes up; this flag turns that
        // case into a failure.
        bool seen = false;
        // Registered before addCommand(), which does not return until the editor is closed. A
        // failing check inside the lambda leaves just the lambda.
        whenEditorUp(h.windows, [&](QWidget* editor) {
            seen = true;
            typePage(editor, u8("日記"), QStringLiteral("本文"));
            // Prompts are written into the session's own log, so one list shows their order:
            // permission first, then the question, then the reply to the session.
            h.prompter.onPrompt = [&session](const QString& prompt) { session.log << prompt; };
            h.prompter.queueAnswers({Answer(answer)});
            h.window->endSession(session);
            // Unhooked before closeEditor(), whose own question would otherwise be logged too.
            h.prompter.onPrompt = nullptr;
            // Ending the session only settles the unsaved work; the editor stays up even after Yes
            // or No.
            QCOMPARE(editor->isVisible(), true);
            closeEditor(h, editor);
        });
        h.pages().select(0);
        h.window->addCommand();

        QVERIFY(seen);
        QCOMPARE(session.log, (QStringList{"allows?", u8(msg::kSaveOnClose)} + after));
        QCOMPARE(QFile::exists(inFolder(path, "qph00001.htm")), pageWritten);
        QVERIFY(!QFile::exists(keptPagePathFor(path)));
        // The main page was committed in all rows, whatever was answered about the editor's page.
        QCOMPARE(h.onDisk(path)->readMainRecord()->mainTitle, QStringLiteral("Site"));
    }

    void withLeaveToAskARefusedCommitStaysInTheSession()
    {
        const QString path = project();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        // The comma makes the commit refuse this title.
        h.box("txt_MainTitle")->setText(QStringLiteral("a,b"));
        ScriptedSession session;
        h.prompter.onPrompt = [&session](const QString& prompt) { session.log << prompt; };

        h.window->endSession(session);

        // The user has to see why the title was refused and correct it, so the session is
        // cancelled before the permission is released.
        QCOMPARE(session.log,
                 (QStringList{"allows?", u8(msg::kInvalidMainTitle), "cancel", "release"}));
    }

    void withoutLeaveNothingIsAskedAndTheTypedPageIsKept()
    {
        const QString path = project();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.box("txt_MainTitle")->setText(QStringLiteral("Site"));
        ScriptedSession session;
        session.interaction = false;
        QStringList prompts;
        std::optional<KeptPage> kept;
        whenEditorUp(h.windows, [&](QWidget* editor) {
            in<QAction>(editor, "mnu_Color_4")->trigger();
            // The no-break space and the empty line check that the kept text comes back character
            // for character.
            typePage(editor, u8("日記"), QStringLiteral("一行目\u00a0\n\n三行目"));
            h.window->endSession(session);
            // Taken before closeEditor(), whose question would otherwise count as one asked by the
            // session's end.
            prompts = h.prompter.takePrompts();
            // Read while the editor is still open, because closing it removes the kept file, as
            // checked at the end.
            kept = readKeptPage(keptPagePathFor(path));
            // The accepted title is published at once, while the page being typed is only kept.
            QVERIFY(fixture::readBytes(inFolder(path, "index.htm")).contains("Site"));
            closeEditor(h, editor);
        });
        h.pages().select(1);
        h.window->updateCommand();

        QCOMPARE(session.log, QStringList{"allows?"});
        QVERIFY2(prompts.isEmpty(), qPrintable(prompts.join('|')));
        QVERIFY(kept);
        QCOMPARE(kept->fileName, QStringLiteral("qph00000.htm"));
        // Color 4 was chosen in the editor and is kept with the title and the text.
        QCOMPARE(kept->page, (PageDraft{u8("日記"), QStringLiteral("一行目\u00a0\n\n三行目"), 4}));
        QVERIFY(!QFile::exists(inFolder(path, "qph00000.htm"))); // nothing saved unasked
        QVERIFY(!QFile::exists(keptFieldsPathFor(path)));        // the project took the fields
        // The session went on and the user closed the page: the kept copy is no longer needed.
        QVERIFY(!QFile::exists(keptPagePathFor(path)));
    }

    // The title is refused and no question may be shown, so the fields go into a file of their
    // own. All three are kept, including the two that were not at fault.
    void withoutLeaveARefusedCommitShowsNothingAndKeepsTheFields()
    {
        const QString path = project();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.box("txt_MainTitle")->setText(QStringLiteral("a,b"));
        h.box("txt_BackName")->setText(u8("戻る"));
        h.box("txt_BackURL")->setText(QStringLiteral("../"));
        ScriptedSession session;
        session.interaction = false;

        h.window->endSession(session);

        QCOMPARE(session.log, QStringList{"allows?"});
        QVERIFY(h.prompter.prompts.isEmpty());
        QVERIFY(!QFile::exists(keptPagePathFor(path)));
        const std::optional<KeptFields> kept = readKeptFields(keptFieldsPathFor(path));
        QVERIFY(kept);
        QCOMPARE(*kept, (KeptFields{QStringLiteral("a,b"), u8("戻る"), QStringLiteral("../")}));
        // The refused title did not reach the project.
        QCOMPARE(h.onDisk(path)->readMainRecord()->mainTitle, QString());
    }

    void fieldsKeptWhileTheSessionWentOnGoOnceTheProjectTakesThem()
    {
        const QString path = project();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.box("txt_MainTitle")->setText(QStringLiteral("a,b"));
        ScriptedSession session;
        // Asking is not allowed here, since only then are the refused fields written to a file.
        session.interaction = false;
        h.window->endSession(session);
        QVERIFY(QFile::exists(keptFieldsPathFor(path)));

        QVERIFY(!h.window->commitMainPage()); // still refused: still kept
        QVERIFY(QFile::exists(keptFieldsPathFor(path)));
        // Without the comma the same box passes, and the successful commit is what removes the
        // kept file.
        h.box("txt_MainTitle")->setText(QStringLiteral("ab"));
        QVERIFY(h.window->commitMainPage());
        QVERIFY(!QFile::exists(keptFieldsPathFor(path)));
    }

    void theNextOpeningOffersTheKeptFields_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("keptTitle");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<bool>("fieldsLeft");
        const QString asked = question(msg::kAskResumeFields);
        QTest::newRow("Yes puts them back")
            << int(AnswerYes) << "a,b" << QStringList{asked} << "a,b" << false;
        QTest::newRow("No discards")
            << int(AnswerNo) << "a,b" << QStringList{asked} << "Old" << false;
        // With no box shown the user has not decided, so the project's title stays and the kept
        // file waits for the next opening.
        QTest::newRow("no box shown")
            << int(AnswerNone) << "a,b" << QStringList{asked} << "Old" << true;
        // Nothing differs from the project, so the file is dropped without a question; the queued
        // Yes stays unused.
        QTest::newRow("as the project holds them")
            << int(AnswerYes) << "Old" << QStringList{} << "Old" << false;
    }
    void theNextOpeningOffersTheKeptFields()
    {
        QFETCH(int, answer);
        QFETCH(QString, keptTitle);
        QFETCH(QStringList, prompts);
        QFETCH(QString, shownTitle);
        QFETCH(bool, fieldsLeft);
        const QString path = project(QStringLiteral("Old"));
        QVERIFY(writeKeptFields(keptFieldsPathFor(path), {keptTitle, QString(), QString()}));
        MainWindowHarness h;
        h.window->startUp(QString());
        h.prompter.queueAnswers({Answer(answer)});

        h.openThroughDialog(path);

        QCOMPARE(h.prompter.takePrompts(), prompts);
        QCOMPARE(h.box("txt_MainTitle")->text(), shownTitle);
        QCOMPARE(QFile::exists(keptFieldsPathFor(path)), fieldsLeft);
        // Even after Yes the title is only back in the box. The project's record changes with a
        // commit, not with the offer.
        QCOMPARE(h.onDisk(path)->readMainRecord()->mainTitle, QStringLiteral("Old"));
        // Back in the box they still have to pass the commit.
        QCOMPARE(h.window->commitMainPage(), shownTitle != QLatin1String("a,b"));
    }

    void keptFieldsAreOfferedBeforeTheKeptPage()
    {
        const QString path = project();
        QVERIFY(writeKeptFields(keptFieldsPathFor(path), {QStringLiteral("Site"), {}, {}}));
        QVERIFY(writeKeptPage(keptPagePathFor(path),
                              {QStringLiteral("qph00000.htm"), {u8("日記"), u8("本文"), 1}}));
        MainWindowHarness h;
        h.window->startUp(QString());
        // The order matters: Yes answers the question about the fields, No the one about the page.
        h.prompter.queueAnswers({AnswerYes, AnswerNo});
        // A page editor opened by mistake is closed, so the test fails, not hangs.
        whenEditorUp(h.windows, [&](QWidget* editor) { closeEditor(h, editor); });

        h.openThroughDialog(path);

        // The page was declined, so no editor may have run.
        QCOMPARE(h.windows.ran, QStringList());
        // Both kept files are settled in one opening, and declining the page does not take back
        // the fields already restored.
        QCOMPARE(h.prompter.prompts,
                 (QStringList{question(msg::kAskResumeFields), warning(msg::kDraftFound),
                              question(msg::kAskResumeDraft)}));
        QCOMPARE(h.box("txt_MainTitle")->text(), QStringLiteral("Site"));
        QVERIFY(!QFile::exists(keptFieldsPathFor(path)));
        QVERIFY(!QFile::exists(keptPagePathFor(path)));
    }

    void theNextOpeningOffersTheKeptPage_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("draftLeft");
        QTest::newRow("a saved page") << "qph00000.htm" << int(AnswerYes) << "P" << false;
        // File names are matched without regard to letter case, so this is still the saved page P.
        QTest::newRow("letter case aside") << "QPH00000.HTM" << int(AnswerYes) << "P" << false;
        QTest::newRow("a new page") << "" << int(AnswerYes) << "＜新規＞" << false;
        // The project has no such page any more, so the text is offered as a new one, not lost.
        QTest::newRow("a page since deleted")
            << "qph00007.htm" << int(AnswerYes) << "＜新規＞" << false;
        // An empty caption stands for an editor that never came up.
        QTest::newRow("declined") << "qph00000.htm" << int(AnswerNo) << "" << false;
        QTest::newRow("no box shown") << "qph00000.htm" << int(AnswerNone) << "" << true;
    }
    void theNextOpeningOffersTheKeptPage()
    {
        QFETCH(QString, fileName);
        QFETCH(int, answer);
        QFETCH(QString, caption);
        QFETCH(bool, draftLeft);
        const QString path = project();
        QVERIFY(writeKeptPage(keptPagePathFor(path),
                              {fileName, {u8("日記"), QStringLiteral("本文"), 5}}));
        MainWindowHarness h;
        h.window->startUp(QString());
        h.prompter.queueAnswers({Answer(answer)});
        QString seenCaption;
        bool unsaved = false;
        bool keptWhileEditing = false;
        whenEditorUp(h.windows, [&](QWidget* editor) {
            // Looked at from inside the editor, when the user has said Yes but not yet saved or
            // dropped the text.
            keptWhileEditing = QFile::exists(keptPagePathFor(path));
            // Takes everything after the first " / ", the part of the caption that names the page.
            seenCaption = editor->windowTitle().section(QStringLiteral(" / "), 1);
            // Text that was put back counts as unsaved, so the Save action must be enabled
            // straight away.
            unsaved = in<QAction>(editor, "mnu_Save")->isEnabled();
            QCOMPARE(in<QLineEdit>(editor, "txt_Title")->text(), u8("日記"));
            QCOMPARE(in<QPlainTextEdit>(editor, "txt_Edit")->toPlainText(), QStringLiteral("本文"));
            QVERIFY(in<QAction>(editor, "mnu_Color_5")->isChecked());
            closeEditor(h, editor);
        });

        h.openThroughDialog(path);

        // Only the first two are compared, since closing the editor adds a question of its own in
        // the rows where it opens.
        QCOMPARE(h.prompter.prompts.mid(0, 2),
                 (QStringList{warning(msg::kDraftFound), question(msg::kAskResumeDraft)}));
        QCOMPARE(seenCaption, caption);
        QCOMPARE(unsaved, !caption.isEmpty());
        // Taken back, the page stays kept until the user has decided in the editor.
        QCOMPARE(keptWhileEditing, !caption.isEmpty());
        QCOMPARE(QFile::exists(keptPagePathFor(path)), draftLeft);
    }

    void aFileThatIsNoDraftIsLeftAlone()
    {
        const QString path = project();
        QVERIFY(fixture::writeBytes(keptPagePathFor(path), "not a draft"));
        // Readable JSON, but backName is a number and the third field is absent. One usable title
        // is not enough: the file is refused as a whole, so "x" must not show up in the box.
        const QByteArray partFields = "{\"mainTitle\": \"x\", \"backName\": 1}";
        QVERIFY(fixture::writeBytes(keptFieldsPathFor(path), partFields));
        MainWindowHarness h;
        h.startUpAndOpen(path);
        QVERIFY(h.window->projectOpen());
        QVERIFY(h.prompter.prompts.isEmpty());
        // Content that was not recognized is neither offered nor deleted.
        QCOMPARE(fixture::readBytes(keptPagePathFor(path)), QByteArray("not a draft"));
        QCOMPARE(fixture::readBytes(keptFieldsPathFor(path)), partFields);
        QCOMPARE(h.box("txt_MainTitle")->text(), QString());
    }
};

QTEST_MAIN(SessionEndTest)
#include "test_session_end.moc"
