// SPDX-License-Identifier: GPL-3.0-or-later
// Titles and a back link read from a project that no entry check would let through.
#include "commit.h"
#include "project_database.h"
#include "project_opening.h"
#include "scratch_folders.h"
#include "scripted_prompter.h"
#include "site_messages.h"
#include "utf8_text.h"

#include <QFile>
#include <QTest>

using namespace pkp;

namespace {

// Opens projects whose stored titles, back link and file names hold markup or line breaks, and
// checks both the cleaned texts and the single warning that names them. The first test then passes
// the loaded record through stateOf into commitMainPage, so that index.htm is written from the
// cleaned texts. Opening the same project again must give the same texts without a prompt, which
// shows that the commit stored them. The second test checks how the warning shortens a long list
// of pages.
MainPageState stateOf(const MainRecord& record)
{
    MainPageState state;
    state.mainTitle = record.mainTitle;
    state.backName = record.backName;
    state.backUrl = record.backUrl;
    state.color = record.color;
    state.editLinkPosition = record.editLinkPosition;
    return state;
}

} // namespace

class LoadedTextsTest : public QObject {
    Q_OBJECT
private:
    fixture::ScratchFolders dir_;

private Q_SLOTS:
    // A title with line breaks would write lines of the author's choosing into index.htm.
    void refusedCharactersBecomeSpacesAndAreNamed()
    {
        fixture::ProjectSetup setup;
        setup.mainTitle = QStringLiteral("<b>旅</b>");
        setup.backName = QStringLiteral("戻る\t");
        setup.backUrl = QStringLiteral("http://example.com/\" onclick=\"x");
        // Page 1 is clean and must stay out of the warning. Pages 2 and 3 have a refused character
        // in the title, while page 4 has a clean title and a bad file name, so the warning names
        // it by that file name.
        setup.pages = {{QStringLiteral("一"), QStringLiteral("qph00000.htm"), 1},
                       {QStringLiteral("二\r\nssh-rsa AAAA"), QStringLiteral("qph00001.htm"), 2},
                       {QStringLiteral("三,四"), QStringLiteral("qph00002.htm"), 3},
                       {QStringLiteral("五"), QStringLiteral("a.htm\"><script>x</script>"), 4}};
        const QString path = dir_.project(setup);
        ProjectDatabase db;
        ScriptedPrompter prompter;

        OpenOutcome outcome = openProjectFile(db, prompter, path, fixture::templatePath());

        QVERIFY(outcome.loaded);
        // Each refused character turns into one space of its own, without merging: CR LF leaves
        // two spaces after 二, and the three characters ">< after a.htm leave three.
        const QString expected =
            u8(msg::kRefusedReplaced) +
            QStringLiteral("\n・メインタイトル\n・戻り先名称\n・戻り先ＵＲＬ"
                           "\n・ページ 2「二  ssh-rsa AAAA」"
                           "\n・ページ 3「三 四」"
                           "\n・ページ 4 のファイル名「a.htm   script x /script 」");
        QCOMPARE(prompter.prompts, QStringList{warning(expected)});
        const LoadedProject& loaded = *outcome.loaded;
        QCOMPARE(loaded.record.mainTitle, QStringLiteral(" b 旅 /b "));
        QCOMPARE(loaded.record.backName, QStringLiteral("戻る "));
        QCOMPARE(loaded.record.backUrl, QStringLiteral("http://example.com/  onclick= x"));
        QCOMPARE(loaded.pages[0].title, QStringLiteral("一"));
        QCOMPARE(loaded.pages[1].title, QStringLiteral("二  ssh-rsa AAAA"));

        const CommitResult result = commitMainPage(&db, stateOf(loaded.record), loaded.pages, true);
        QVERIFY(result.accepted());
        QVERIFY2(result.stored, qPrintable(result.stored.error()));
        QVERIFY(result.indexed);
        QFile index(projectFolderOf(path) + QStringLiteral("index.htm"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QByteArray written = index.readAll();
        // The title's text must survive in the page, but no longer at the start of a line. The
        // searched strings are plain ASCII, so the raw bytes can be compared without decoding the
        // file.
        QVERIFY(written.contains("  ssh-rsa AAAA"));
        QVERIFY(!written.contains("\nssh-rsa"));
        // The word onclick= may remain as text; what must be gone is the quote after it, which
        // would open an attribute value.
        QVERIFY(!written.contains("onclick=\""));
        QVERIFY(!written.contains("<script>"));
        db.close();

        // What the commit stored opens without a word.
        ScriptedPrompter again;
        outcome = openProjectFile(db, again, path, fixture::templatePath());
        QVERIFY(outcome.loaded);
        QVERIFY(again.prompts.isEmpty());
        // Compared with the cleaned rows from the first opening, not with the texts in setup.
        QCOMPARE(outcome.loaded->pages, loaded.pages);
        QCOMPARE(outcome.loaded->record.backUrl, loaded.record.backUrl);
    }

    void manyChangedPagesAreCounted()
    {
        fixture::ProjectSetup setup;
        // Thirteen titles each hold one line break, which is more than the warning lists by name.
        for (int i = 0; i < 13; ++i)
            setup.pages.push_back(
                {QStringLiteral("p\n%1").arg(i), QStringLiteral("p%1.htm").arg(i), 1});
        const QString path = dir_.project(setup);
        ProjectDatabase db;
        ScriptedPrompter prompter;

        const OpenOutcome outcome = openProjectFile(db, prompter, path, fixture::templatePath());

        QVERIFY(outcome.loaded);
        QCOMPARE(prompter.prompts.size(), 1);
        const QStringList lines = prompter.prompts[0].split(QLatin1Char('\n'));
        // One line of message, ten named pages and one line for the rest: 1 + 10 + 1 = 12, with 13
        // - 10 = 3 pages counted in the last. Page numbers start at 1 while the titles start at 0,
        // so page 10 is "p 9".
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[1], QStringLiteral("・ページ 1「p 0」"));
        QCOMPARE(lines[10], QStringLiteral("・ページ 10「p 9」"));
        QCOMPARE(lines[11], QStringLiteral("・ほか 3 ページ"));
    }
};

QTEST_GUILESS_MAIN(LoadedTextsTest)
#include "test_loaded_texts.moc"
