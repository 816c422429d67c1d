// SPDX-License-Identifier: GPL-3.0-or-later
// What a session end keeps and the next opening offers back, without any window.
#include "recovery.h"

#include "page_list.h"
#include "project_database.h"
#include "scratch_folders.h"
#include "scripted_prompter.h"
#include "site_messages.h"
#include "utf8_text.h"

#include <QFile>
#include <QTest>

using namespace pkp;

namespace {

// Has Japanese text and a line break, so a kept copy that loses either no longer compares equal.
const PageDraft kDraft{u8("日記"), u8("本文\n二行目"), 5};

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
private:
    // A member, so the folders last as long as the test object and not just for one test function.
    fixture::ScratchFolders dir_;

    // A project whose stored fields are "Old", "", "".
    QString project()
    {
        fixture::ProjectSetup setup;
        setup.mainTitle = QStringLiteral("Old");
        setup.htmlCounter = 1;
        setup.pages = {{QStringLiteral("P"), QStringLiteral("qph00000.htm"), 2}};
        return dir_.project(setup);
    }

private Q_SLOTS:
    // How the session ended decides what the quit after it may ask and whether the kept page stays.
    void theQuitFollowsTheSessionEnd_data()
    {
        // The columns after the first are what the calls must return: quitting() and
        // quitRequested(), closingUnasked(), editorClosed(), and last whether the kept page's file
        // is still there.
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("quitting");
        QTest::addColumn<bool>("unasked");
        QTest::addColumn<bool>("windowBack");
        QTest::addColumn<bool>("draftLeft");
        QTest::newRow("no session end") << "none" << false << false << true << false;
        QTest::newRow("the user stayed") << "stayed" << false << false << true << false;
        // The user has answered for the page, so the copy is no longer needed and goes when the
        // editor closes.
        QTest::newRow("asked and left") << "left" << true << false << false << false;
        // Nobody could be asked about the draft, so its file must outlast the closing editor for
        // the next opening to offer it.
        QTest::newRow("nothing asked") << "unasked" << true << true << false << true;
    }
    void theQuitFollowsTheSessionEnd()
    {
        QFETCH(QString, ending);
        QFETCH(bool, quitting);
        QFETCH(bool, unasked);
        QFETCH(bool, windowBack);
        QFETCH(bool, draftLeft);
        const QString path = project();
        ProjectDatabase db;
        QVERIFY(db.open(path));
        Recovery recovery(db);
        PageList pages;
        pages.reset(QStringLiteral("qph00001.htm"), {{u8("P"), QStringLiteral("qph00000.htm"), 2}});
        pages.select(1);
        // The draft is kept before the ending is known; the ending then decides what becomes of
        // the file.
        recovery.keepDraft(pages, kDraft);
        // The argument is true when the user stayed. For "none" neither call is made, as when an
        // editor closes in the normal way.
        if (ending == QLatin1String("stayed") || ending == QLatin1String("left"))
            recovery.sessionEndAnswered(ending == QLatin1String("stayed"));
        else if (ending == QLatin1String("unasked"))
            recovery.sessionEndedUnasked();

        QCOMPARE(recovery.quitRequested(), quitting);
        QCOMPARE(recovery.quitting(), quitting);
        QCOMPARE(recovery.closingUnasked(), unasked);
        // This call removes the kept page or leaves it, so the file is looked at only afterwards.
        // It returns true when the main window should come back, which is the case whenever no
        // quit is under way.
        QCOMPARE(recovery.editorClosed(), windowBack);
        QCOMPARE(QFile::exists(keptPagePathFor(path)), draftLeft);
    }

    void fieldsAreKeptOnlyWhenTheProjectHoldsOthers()
    {
        const QString path = project();
        ProjectDatabase db;
        QVERIFY(db.open(path));
        Recovery recovery(db);

        // The same three values that project() stored, so there is nothing to bring back and no
        // file is written.
        recovery.keepFields({QStringLiteral("Old"), QString(), QString()});
        QVERIFY(!QFile::exists(keptFieldsPathFor(path)));

        // Values are kept just as typed, including a title with a comma, since they have not been
        // through a commit.
        const KeptFields typed{QStringLiteral("a,b"), u8("戻る"), QStringLiteral("../")};
        recovery.keepFields(typed);
        // The right side is made an optional as well because QCOMPARE wants both sides to have one
        // type. A file that cannot be read then fails the comparison.
        QCOMPARE(readKeptFields(keptFieldsPathFor(path)), std::optional<KeptFields>(typed));
        // A later commit stored them while the session went on.
        recovery.fieldsStored();
        QVERIFY(!QFile::exists(keptFieldsPathFor(path)));
    }

    void nothingIsKeptWithoutAnOpenProject()
    {
        const QString path = project();
        ProjectDatabase db;
        // The database is never opened, so there is no project for the kept files to lie beside,
        // and both calls must do nothing.
        Recovery recovery(db);
        PageList pages;
        recovery.keepDraft(pages, kDraft);
        recovery.keepFields({QStringLiteral("x"), {}, {}});
        QCOMPARE(fixture::folderEntries(QFileInfo(path).absolutePath()),
                 QStringList{QStringLiteral("site.qph")});
    }

    void theOpeningOffersTheKeptPage_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("leftAfterAnswer");
        QTest::addColumn<bool>("leftAfterEditor");
        // Yes does not remove the file at once: it stays until the editor closes, so the draft is
        // not lost if the program ends during the edit.
        QTest::newRow("Yes: kept while edited") << int(AnswerYes) << true << true << false;
        QTest::newRow("No: discarded") << int(AnswerNo) << false << false << false;
        // With no answer the file is neither used nor removed, so the question comes again at the
        // next opening.
        QTest::newRow("no box: offered again") << int(AnswerNone) << false << true << true;
    }
    void theOpeningOffersTheKeptPage()
    {
        QFETCH(int, answer);
        QFETCH(bool, offered);
        QFETCH(bool, leftAfterAnswer);
        QFETCH(bool, leftAfterEditor);
        const QString path = project();
        // Written directly, in place of an earlier run that ended with a draft open.
        QVERIFY(writeKeptPage(keptPagePathFor(path), {QStringLiteral("qph00000.htm"), kDraft}));
        ProjectDatabase db;
        QVERIFY(db.open(path));
        Recovery recovery(db);
        ScriptedPrompter prompter;
        prompter.queueAnswers({Answer(answer)});

        PageList pages;
        pages.reset(QStringLiteral("qph00001.htm"), {{u8("P"), QStringLiteral("qph00000.htm"), 2}});
        const std::optional<KeptPage> kept = recovery.offerDraft(prompter, pages);

        // The warning comes first and then the question. One answer is queued for the two, since
        // only the question needs one.
        QCOMPARE(prompter.prompts,
                 (QStringList{warning(msg::kDraftFound), question(msg::kAskResumeDraft)}));
        QCOMPARE(bool(kept), offered);
        if (kept) {
            QCOMPARE(kept->fileName, QStringLiteral("qph00000.htm"));
            QCOMPARE(kept->page, kDraft);
            // The offer also selects the page's row, found by its file name, so a save of the
            // resumed draft goes to that page.
            QCOMPARE(pages.selectedRow(), 1);
        }
        QCOMPARE(QFile::exists(keptPagePathFor(path)), leftAfterAnswer);
        // An editor is open only after Yes. Closing it returns true because no quit is under way,
        // and it removes the kept file.
        if (offered)
            QVERIFY(recovery.editorClosed());
        QCOMPARE(QFile::exists(keptPagePathFor(path)), leftAfterEditor);
    }

    void theOpeningOffersTheKeptFields_data()
    {
        QTest::addColumn<QString>("keptTitle");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("given");
        QTest::addColumn<bool>("left");
        QTest::newRow("Yes gives them back") << "a,b" << int(AnswerYes) << true << true << false;
        QTest::newRow("No discards") << "a,b" << int(AnswerNo) << true << false << false;
        QTest::newRow("no box: offered again") << "a,b" << int(AnswerNone) << true << false << true;
        // The kept fields equal those on show, so nothing is asked, nothing is given back, and the
        // file is removed as of no use.
        QTest::newRow("as shown already") << "Old" << int(AnswerYes) << false << false << false;
    }
    void theOpeningOffersTheKeptFields()
    {
        QFETCH(QString, keptTitle);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, given);
        QFETCH(bool, left);
        const QString path = project();
        QVERIFY(writeKeptFields(keptFieldsPathFor(path), {keptTitle, {}, {}}));
        ProjectDatabase db;
        QVERIFY(db.open(path));
        Recovery recovery(db);
        ScriptedPrompter prompter;
        // In the row that expects no question, no answer is queued.
        if (asked)
            prompter.queueAnswers({Answer(answer)});

        // The second argument is what the window shows now; the kept fields are compared with it
        // before anything is asked.
        const auto fields = recovery.offerFields(prompter, {QStringLiteral("Old"), {}, {}});

        QCOMPARE(prompter.prompts,
                 asked ? QStringList{question(msg::kAskResumeFields)} : QStringList{});
        QCOMPARE(bool(fields), given);
        if (fields)
            QCOMPARE(fields->mainTitle, keptTitle);
        QCOMPARE(QFile::exists(keptFieldsPathFor(path)), left);
    }

    void aFileThatIsNoKeptCopyIsLeftAlone()
    {
        const QString path = project();
        // Valid JSON, but backName is a number and textual fields are expected. The whole file is
        // turned down; the title is not picked out of it.
        const QByteArray partFields = "{\"mainTitle\": \"x\", \"backName\": 1}";
        QVERIFY(fixture::writeBytes(keptPagePathFor(path), "not a draft"));
        QVERIFY(fixture::writeBytes(keptFieldsPathFor(path), partFields));
        ProjectDatabase db;
        QVERIFY(db.open(path));
        Recovery recovery(db);
        ScriptedPrompter prompter;

        QVERIFY(!recovery.offerFields(prompter, {}));
        PageList pages;
        QVERIFY(!recovery.offerDraft(prompter, pages));

        // A file that cannot be read as a kept copy is passed over without a word, and its bytes
        // stay as they were.
        QVERIFY(prompter.prompts.isEmpty());
        QCOMPARE(fixture::readBytes(keptPagePathFor(path)), QByteArray("not a draft"));
        QCOMPARE(fixture::readBytes(keptFieldsPathFor(path)), partFields);
    }

    void aKeptPageFindsItsRow_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("row");
        // Row 0 is the entry for a new page, so the second page of the list is at row 2.
        QTest::newRow("a saved page") << "qph00001.htm" << 2;
        QTest::newRow("letter case aside") << "QPH00000.HTM" << 1;
        QTest::newRow("a new page") << "" << 0;
        // A name that is not in the list leads to row 0, as an empty name does, so the draft can
        // still be saved as a new page.
        QTest::newRow("a page since deleted") << "qph00007.htm" << 0;
    }
    void aKeptPageFindsItsRow()
    {
        QFETCH(QString, fileName);
        QFETCH(int, row);
        PageList pages;
        pages.reset(QStringLiteral("qph00002.htm"),
                    {{QStringLiteral("A"), QStringLiteral("qph00000.htm"), 1},
                     {QStringLiteral("B"), QStringLiteral("qph00001.htm"), 1}});
        QCOMPARE(keptPageRow(pages, fileName), row);
    }

    // The bytes a kept page has been written as: files left by earlier runs must still be read.
    void aKeptPageKeepsItsFileFormat()
    {
        // The keys are in alphabetical order with four blanks before each, as Qt writes indented
        // JSON. The doubled backslash puts the two characters \n into the file, which are read
        // back as one line break.
        const QByteArray bytes = "{\n"
                                 "    \"color\": 5,\n"
                                 "    \"fileName\": \"qph00000.htm\",\n"
                                 "    \"text\": \"本文\\n\",\n"
                                 "    \"title\": \"日記\"\n"
                                 "}\n";
        const QString path = dir_.filePath(QStringLiteral("format.qph.recovery"));
        QVERIFY(fixture::writeBytes(path, bytes));
        const std::optional<KeptPage> read = readKeptPage(path);
        QVERIFY(read);
        QCOMPARE(read->fileName, QStringLiteral("qph00000.htm"));
        QCOMPARE(read->page, (PageDraft{u8("日記"), u8("本文\n"), 5}));
        // Writing back what was read must give the same bytes, which ties the writer to this
        // format as well as the reader.
        QVERIFY(writeKeptPage(path, *read));
        QCOMPARE(fixture::readBytes(path), bytes);
    }

    void aDraftKeepsEveryCharacter_data()
    {
        QTest::addColumn<QString>("text");
        // Has an empty line in the middle and a break at the end, which trimming or joining lines
        // would lose.
        QTest::newRow("breaks") << QStringLiteral("a\n\nb\n");
        QTest::newRow("no-break space") << QStringLiteral("a\u00a0b");
        // The first character is not in code page 932, which saved pages use, so a kept copy has
        // to be stored as Unicode.
        QTest::newRow("outside the code page") << u8("𠮷野家 ①");
        // Quotes and a backslash at the end have to be escaped in JSON, or the file could not be
        // read again.
        QTest::newRow("quotes and braces") << QStringLiteral("{\"x\": [1]}\\");
        QTest::newRow("empty") << QString();
    }
    void aDraftKeepsEveryCharacter()
    {
        QFETCH(QString, text);
        const QString path = dir_.filePath(QStringLiteral("round.qph.recovery"));
        // The title has a tab inside, so titles too are kept without tidying.
        const KeptPage written{QStringLiteral("qph00003.htm"), {u8("題\t名"), text, 7}};
        QVERIFY(writeKeptPage(path, written));
        const std::optional<KeptPage> read = readKeptPage(path);
        QVERIFY(read);
        QCOMPARE(read->fileName, written.fileName);
        QCOMPARE(read->page, written.page);
    }
};

QTEST_GUILESS_MAIN(RecoveryTest)
#include "test_recovery.moc"
