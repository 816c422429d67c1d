// SPDX-License-Identifier: GPL-3.0-or-later
// The open project without any window: opening, commits, a page saved, the bin and back.
#include "site.h"

#include "kept_page.h"
#include "opened_project.h"
#include "page_file.h"
#include "page_session.h"
#include "scripted_prompter.h"
#include "site_messages.h"
#include "text_file.h"
#include "utf8_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

namespace {

// One page "Old" in qph00000.htm, its file written, in a folder of its own.
struct Folder : fixture::ProjectFolder {
    // The counter is one past the single page's number, so the project's next free name is
    // qph00001.htm. The tests below rely on that name for the new-page entry.
    bool make()
    {
        fixture::ProjectSetup setup;
        setup.htmlCounter = 1;
        setup.pages = {{QStringLiteral("Old"), QStringLiteral("qph00000.htm"), 3}};
        return ProjectFolder::make(setup,
                                   [](const PageRow&) { return QStringLiteral("old text"); });
    }
};

// Fixed, valid values for everything but the title, so whether a commit is accepted or refused
// depends on the title alone.
MainPageState typedFields(const QString& mainTitle)
{
    MainPageState state;
    state.mainTitle = mainTitle;
    state.backName = u8("ホーム");
    state.backUrl = QStringLiteral("http://example.com/");
    state.color = 3;
    state.editLinkPosition = 2;
    return state;
}

// Joins each row as title@file, so one comparison checks titles, file names and order together.
// Row 0 is the entry for a new page: a project with one page gives two strings.
QStringList titles(const PageList& pages)
{
    QStringList all;
    for (int i = 0; i < pages.count(); ++i)
        all << pages.row(i).title + QLatin1Char('@') + pages.row(i).fileName;
    return all;
}

// Reads the pages back from the database, where the new-page entry has no row. A failed read gives
// an empty list, so the comparison in the test fails instead of dereferencing a missing result.
QStringList storedTitles(ProjectDatabase& database)
{
    const auto rows = database.readPages();
    QStringList all;
    for (const PageRow& row : rows ? *rows : std::vector<PageRow>{})
        all << row.title + QLatin1Char('@') + row.fileName;
    return all;
}

} // namespace

// Each test builds its own Folder, Site and ScriptedPrompter, so no test depends on what another
// left on disk. A slot ending in _data fills the rows for the slot it is named after.
class SiteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One project goes through its whole life in order, each step starting from what the last one
    // left. The file and index bytes taken before the delete are what the restore has to
    // reproduce.
    void openCommitSaveDeleteAndRestore()
    {
        Folder f;
        QVERIFY(f.make());
        Site site(fixture::templatePath());
        ScriptedPrompter prompter;

        const OpenOutcome opened = site.open(f.path, prompter);
        QVERIFY(opened.loaded);
        QVERIFY(site.isOpen());
        QCOMPARE(prompter.takePrompts(), QStringList());
        QCOMPARE(titles(site.pages()),
                 (QStringList{u8(msg::kNewPageTitle) + "@qph00001.htm", "Old@qph00000.htm"}));
        // Opening selects nothing; -1 stands for no row. The save below therefore has to select a
        // row first.
        QCOMPARE(site.pages().selectedRow(), -1);

        // The committing flag is up just while the commit runs, so it is sampled from inside the
        // callback. Checking it after the call could not tell a flag that was raised and lowered
        // from one never raised.
        bool committingSeen = false;
        site.setFields(typedFields(u8("  わたしのサイト ")));
        const CommitResult first = site.commit([&] {
            committingSeen = site.committing();
            return Result<void>();
        });
        QVERIFY(first.accepted() && first.stored && first.indexed);
        QVERIFY(committingSeen);
        QVERIFY(!site.committing());
        // Stored as typed; the fields the window shows back are trimmed.
        QCOMPARE(site.database().readMainRecord()->mainTitle, u8("  わたしのサイト "));
        QCOMPARE(site.fields().mainTitle, u8("わたしのサイト"));
        QCOMPARE(site.fields().color, 3);

        // Row 0 is the new-page entry, so saving there adds a page under the reserved name
        // qph00001.htm instead of changing "Old".
        site.pages().select(0);
        {
            PageSession session = site.pageSession();
            const auto saved = session.save({u8("新しいページ"), u8("一行\n二行"), 4});
            QVERIFY2(saved, qPrintable(saved.error()));
            QVERIFY(session.recordSavedVersion());
        }
        // The expected bytes come from the page text builder encoded as CP932, so title, colour
        // and line ends are all checked at once.
        QCOMPARE(f.bytes("qph00001.htm"),
                 encodeCp932(pageFileText(u8("新しいページ"), 4, u8("一行\n二行"))));
        // Without an argument the commit uses the fields set earlier with setFields.
        QVERIFY(site.commit().stored);
        const QByteArray pageFile = f.bytes("qph00001.htm");
        const QByteArray indexWithPage = f.bytes("index.htm");
        QVERIFY(indexWithPage.contains(encodeCp932(u8("新しいページ"))));
        // The new page comes first, and the name reserved by the new-page entry is left out: two
        // names, though the list has three rows.
        QCOMPARE(site.pageFileNames(), (QStringList{"qph00001.htm", "qph00000.htm"}));

        // Row 1 is the page just saved, since row 0 is the new-page entry and "Old" has moved down
        // to row 2.
        const Result<CommitResult> deleted = site.deleteIntoBin(1);
        QVERIFY2(deleted, qPrintable(deleted.error()));
        QVERIFY(deleted->accepted() && deleted->stored && deleted->indexed);
        // The delete has to show in three places: the file is gone, the index no longer has the
        // title, and the database lists just "Old".
        QVERIFY(!QFile::exists(f.folder + "qph00001.htm"));
        QVERIFY(!f.bytes("index.htm").contains(encodeCp932(u8("新しいページ"))));
        QCOMPARE(storedTitles(site.database()), QStringList{"Old@qph00000.htm"});
        const auto bin = site.binEntries();
        QVERIFY(bin && bin->size() == 1);
        QCOMPARE(bin->front().fileBytes, pageFile);

        const Result<CommitResult> restored = site.restoreFromBin(bin->front().id);
        QVERIFY2(restored, qPrintable(restored.error()));
        QVERIFY(restored->accepted() && restored->stored && restored->indexed);
        // The page returns to the row it was deleted from and is selected. Its place matters for
        // the index too, which is compared byte for byte below.
        QCOMPARE(site.pages().selectedRow(), 1);
        QCOMPARE(f.bytes("qph00001.htm"), pageFile);
        QCOMPARE(f.bytes("index.htm"), indexWithPage);
        QVERIFY(site.binEntries()->empty());
        QCOMPARE(prompter.takePrompts(), QStringList());

        site.close();
        QVERIFY(!site.isOpen());
        // A second Site reads the project from disk, so nothing held in memory by the first can
        // make the check pass. The comparison also needs the first Site's list to keep its rows
        // after close().
        Site again(fixture::templatePath());
        QVERIFY(again.open(f.path, prompter).loaded);
        QCOMPARE(titles(again.pages()), titles(site.pages()));
        // The bin's commits stored the fields as the window showed them back: trimmed.
        QCOMPARE(again.database().readMainRecord()->mainTitle, u8("わたしのサイト"));
    }

    // A delete includes a commit of the main page. When the fields are refused, the list, the page
    // file and the bin must all stay as they were.
    void refusedFieldsKeepTheDeletedPage()
    {
        Folder f;
        QVERIFY(f.make());
        Site site(fixture::templatePath());
        ScriptedPrompter prompter;
        QVERIFY(site.open(f.path, prompter).loaded);
        const QByteArray file = f.bytes("qph00000.htm");

        site.setFields(typedFields(QStringLiteral("a<b")));
        const Result<CommitResult> deleted = site.deleteIntoBin(1);

        // A refusal is not an error: the Result holds a value, and the reason is in its refusal
        // text.
        QVERIFY(deleted);
        QCOMPARE(deleted->refusal, u8(msg::kInvalidMainTitle));
        QCOMPARE(titles(site.pages()),
                 (QStringList{u8(msg::kNewPageTitle) + "@qph00001.htm", "Old@qph00000.htm"}));
        QCOMPARE(f.bytes("qph00000.htm"), file);
        QVERIFY(site.binEntries()->empty());
        QCOMPARE(site.fields().mainTitle, QStringLiteral("a<b"));
    }

    // Opening a path that does not exist warns once and fails, while the project already open
    // keeps its path and its two rows.
    void aMissingFileLeavesTheOpenProject()
    {
        Folder f;
        QVERIFY(f.make());
        Site site(fixture::templatePath());
        ScriptedPrompter prompter;
        QVERIFY(site.open(f.path, prompter).loaded);

        const OpenOutcome missing = site.open(f.folder + "gone.qph", prompter);

        QVERIFY(!missing.loaded);
        QCOMPARE(prompter.takePrompts(), QStringList{warning(msg::kFileNotFound)});
        QVERIFY(site.isOpen());
        QCOMPARE(site.path(), f.path);
        QCOMPARE(site.pages().count(), 2);
    }

    // The two titles differ in effect by the comma, which makes the commit refuse the second one.
    void keptFieldsGoOnceStored_data()
    {
        QTest::addColumn<QString>("mainTitle");
        QTest::addColumn<bool>("kept");
        QTest::newRow("stored") << u8("タイトル") << false;
        QTest::newRow("refused") << u8("タイ,トル") << true;
    }

    void keptFieldsGoOnceStored()
    {
        QFETCH(QString, mainTitle);
        QFETCH(bool, kept);
        Folder f;
        QVERIFY(f.make());
        Site site(fixture::templatePath());
        ScriptedPrompter prompter;
        QVERIFY(site.open(f.path, prompter).loaded);
        // Puts a kept-fields file on disk before the commit. The check afterwards is whether that
        // file is still there: gone after a stored commit, left after a refused one.
        site.recovery().keepFields({u8("a,b"), QString(), QString()});
        QVERIFY(QFile::exists(keptFieldsPathFor(f.path)));

        (void)site.commit(typedFields(mainTitle));

        QCOMPARE(QFile::exists(keptFieldsPathFor(f.path)), kept);
    }

    // Goes through the three answers in turn: None for unchanged settings, Stored for index
    // options, RewriteDue for a head setting that the page files must also take up.
    void storeSettingsSaysWhatIsDue()
    {
        Folder f;
        QVERIFY(f.make());
        Site site(fixture::templatePath());
        ScriptedPrompter prompter;
        QVERIFY(site.open(f.path, prompter).loaded);
        const SiteSettings before = site.settings();
        SiteSettings options = before;
        options.options.whatsNew = true;
        options.options.count = 5;
        // Starts from the options already stored by then, so the robots flag is the one difference
        // that can cause RewriteDue.
        SiteSettings head = options;
        head.head.robots = true;
        // Turns a failed store into an empty optional, which compares unequal to any
        // SettingsChange, so an error fails the comparison without being dereferenced.
        const auto store = [&](const SiteSettings& chosen) {
            const Result<SettingsChange> change = site.storeSettings(chosen);
            return change ? std::optional<SettingsChange>(*change) : std::nullopt;
        };

        QCOMPARE(store(before), SettingsChange::None);
        QCOMPARE(site.settings(), before);
        QCOMPARE(store(options), SettingsChange::Stored);
        QCOMPARE(site.settings(), options);
        QVERIFY(!site.headRewritePending());
        QCOMPARE(store(head), SettingsChange::RewriteDue);
        QCOMPARE(site.settings(), head);
        // Until a rewrite reaches every file, the same settings still ask for it.
        QVERIFY(site.headRewritePending());
        QCOMPARE(store(head), SettingsChange::RewriteDue);
        // A rewrite that ends in Done clears the pending state, so storing the same settings again
        // gives None.
        const Result<RewriteEnd> rewritten = site.rewriteHeads();
        QVERIFY(rewritten && *rewritten == RewriteEnd::Done);
        QCOMPARE(store(head), SettingsChange::None);
    }

    // The reserved name is in the list at row 0 but belongs to no page yet, so it must be turned
    // down just like an unknown name.
    void selectPageFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("selected");
        QTest::newRow("a page") << "qph00000.htm" << 1;
        QTest::newRow("the name a new page reserves") << "qph00001.htm" << -1;
        QTest::newRow("no page") << "other.htm" << -1;
    }

    void selectPageFile()
    {
        QFETCH(QString, fileName);
        QFETCH(int, selected);
        Folder f;
        QVERIFY(f.make());
        Site site(fixture::templatePath());
        ScriptedPrompter prompter;
        QVERIFY(site.open(f.path, prompter).loaded);

        // The expected row also gives the expected return value: 1 means found, -1 means false
        // with the selection left empty.
        QCOMPARE(site.selectPageFile(fileName), selected >= 0);
        QCOMPARE(site.pages().selectedRow(), selected);
    }

    // The callback receives the empty record while the old list is still in place; the new path
    // and list are checked after create() returns.
    void createStartsAnEmptyList()
    {
        Folder f;
        QVERIFY(f.make());
        Site site(fixture::templatePath());
        ScriptedPrompter prompter;
        QVERIFY(site.open(f.path, prompter).loaded);
        const QString fresh = f.dir.path() + QStringLiteral("/other/new.qph");
        QVERIFY(QDir().mkpath(f.dir.path() + QStringLiteral("/other")));
        int shown = 0;
        // Starts at -1, a count no list can have, so a callback that did not run cannot pass for
        // an empty list.
        int listedWhenShown = -1;

        QVERIFY(site.create(fresh, prompter, [&](const MainRecord& empty) {
            ++shown;
            listedWhenShown = site.pages().count();
            // A failing QCOMPARE returns from the lambda alone, but the test is still recorded as
            // failed.
            QCOMPARE(empty.mainTitle, QString());
            QCOMPARE(empty.color, 1);
        }));

        QCOMPARE(shown, 1);
        QCOMPARE(listedWhenShown, 2); // the old list until the fields are shown
        QCOMPARE(site.path(), fresh);
        // A new project counts from zero, so its new-page entry reserves qph00000.htm.
        QCOMPARE(titles(site.pages()), QStringList{u8(msg::kNewPageTitle) + "@qph00000.htm"});
        QCOMPARE(prompter.takePrompts(), QStringList());
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(SiteTest)
#include "test_site.moc"
