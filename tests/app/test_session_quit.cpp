// SPDX-License-Identifier: GPL-3.0-or-later
// The session manager's end of the program after the session end: the real close of the windows.
#include "main_window_harness.h"
#include "scratch_folders.h"

#include "editor_messages.h"
#include "kept_page.h"
#include "session_script.h"

#include <QTest>
#include <QTimer>

using namespace pkp;

namespace {

// What the session manager's "die" does: the application is asked to quit, closing every window.
void quitAsTheSessionManagerDoes()
{
    // sendEvent handles the event before it returns and takes no ownership, so the event can live
    // on the stack. The quit is thus handled while the editor callback that calls this is still
    // running.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
}

// A quit ends every event loop until the application's own loop runs again: run it once.
void letEventLoopsRunAgain()
{
    // Queued before exec() because exec() blocks: the timer fires once the loop turns, and its
    // exit(0) is what lets exec() return.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

class SessionQuitTest : public QObject {
    Q_OBJECT
private:
    fixture::ScratchFolders dir_;

    QString project() { return onePageProject(dir_); }

private Q_SLOTS:
    void theQuitAfterTheSessionEndAsksNothingMore_data()
    {
        QTest::addColumn<bool>("interaction");
        QTest::addColumn<QString>("mainTitle");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("pageKept");
        QTest::addColumn<bool>("pageWritten");
        QTest::addColumn<bool>("fieldsKept");
        // With no leave to ask, the unsaved text goes to the recovery file and not to the page
        // file. "Site" is an acceptable title, so no fields are kept.
        QTest::newRow("no leave to ask")
            << false << "Site" << int(AnswerNone) << true << false << false;
        // The same path, but the title cannot go into the project, so the fields file is written
        // beside the kept page.
        QTest::newRow("no leave, a refused title")
            << false << "a,b" << int(AnswerNone) << true << false << true;
        // With leave to ask, the answer settles the text: No leaves neither a kept page nor a page
        // file, Yes writes the page file.
        QTest::newRow("asked, No") << true << "Site" << int(AnswerNo) << false << false << false;
        QTest::newRow("asked, Yes") << true << "Site" << int(AnswerYes) << false << true << false;
    }
    void theQuitAfterTheSessionEndAsksNothingMore()
    {
        QFETCH(bool, interaction);
        QFETCH(QString, mainTitle);
        QFETCH(int, answer);
        QFETCH(bool, pageKept);
        QFETCH(bool, pageWritten);
        QFETCH(bool, fieldsKept);
        const QString path = project();
        MainWindowHarness h;
        h.startUpAndOpen(path);
        h.box("txt_MainTitle")->setText(mainTitle);
        ScriptedSession session;
        session.interaction = interaction;
        QStringList atSessionEnd;
        bool seen = false;
        // Set up before addCommand, which brings up the editor. The lambda holds the locals by
        // reference, so it has to run before this function ends.
        whenEditorUp(h.windows, [&](QWidget* editor) {
            seen = true;
            typePage(editor, u8("日記"), u8("UNSAVED TEXT 未保存"));
            if (interaction)
                h.prompter.queueAnswers({Answer(answer)});
            h.window->endSession(session);
            // Taking the prompts empties the record, so whatever is found after the quit was asked
            // by the quit itself.
            atSessionEnd = h.prompter.takePrompts();
            quitAsTheSessionManagerDoes();
        });
        h.pages().select(0);
        h.window->addCommand();
        letEventLoopsRunAgain();

        // Without this, a row that expects no prompts could pass the prompt checks although the
        // editor never came up.
        QVERIFY(seen);
        QCOMPARE(atSessionEnd, interaction
                                   ? QStringList{QStringLiteral("Q3:") + u8(msg::kSaveOnClose)}
                                   : QStringList{});
        const QStringList afterQuit = h.prompter.takePrompts();
        QVERIFY2(afterQuit.isEmpty(), qPrintable(afterQuit.join('|')));
        QVERIFY(!h.window->isVisible());
        const std::optional<KeptPage> kept = readKeptPage(keptPagePathFor(path));
        QCOMPARE(bool(kept), pageKept);
        if (kept)
            QCOMPARE(kept->page.text, u8("UNSAVED TEXT 未保存"));
        QCOMPARE(QFile::exists(inFolder(path, "qph00001.htm")), pageWritten);
        QCOMPARE(QFile::exists(keptFieldsPathFor(path)), fieldsKept);
    }

    void theNextStartOffersThePageKeptThroughTheQuit()
    {
        const QString path = project();
        {
            // The inner scope ends the first harness before the second is made, as one run of the
            // program follows another. Just the files on disk carry the text across.
            MainWindowHarness h;
            h.startUpAndOpen(path);
            ScriptedSession session;
            session.interaction = false;
            whenEditorUp(h.windows, [&](QWidget* editor) {
                typePage(editor, u8("日記"), u8("未保存"));
                h.window->endSession(session);
                quitAsTheSessionManagerDoes();
            });
            h.pages().select(1);
            h.window->updateCommand();
            letEventLoopsRunAgain();
        }
        MainWindowHarness h;
        h.window->startUp(QString());
        // Yes answers the offer of the kept page made during openThroughDialog. The No for the
        // unsaved text is queued later, inside the editor, just before it closes.
        h.prompter.queueAnswers({AnswerYes});
        QString shown;
        whenEditorUp(h.windows, [&](QWidget* editor) {
            shown = in<QPlainTextEdit>(editor, "txt_Edit")->toPlainText();
            h.prompter.queueAnswers({AnswerNo});
            in<QAction>(editor, "mnu_Close")->trigger();
        });

        h.openThroughDialog(path);

        QCOMPARE(shown, u8("未保存"));
        // Once the offer was taken and the text then given up, the recovery file must be gone, or
        // the next opening would offer it again.
        QVERIFY(!QFile::exists(keptPagePathFor(path)));
    }
};

QTEST_MAIN(SessionQuitTest)
#include "test_session_quit.moc"
