// SPDX-License-Identifier: GPL-3.0-or-later
// Random runs of the main window's and the editor's commands: after every step the project
// holds exactly what a full rewrite of the last accepted commit stores.
#include "index_page.h"
#include "main_window_harness.h"

#include "page_file.h"
#include "sqlite_db.h"
#include "text_rules.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include <random>

using namespace pkp;

namespace {

// Types and values, so that a NULL or a number stored as text shows as a difference.
constexpr const char* kBodyRows =
    "SELECT SortingKey, typeof(SubTitle), SubTitle, typeof(FileName), FileName, typeof(Color), "
    "Color FROM t_Body ORDER BY SortingKey, rowid";
constexpr const char* kMainRow =
    "SELECT typeof(AplVersion), AplVersion, MainTitle, BackName, BackURL, Color, "
    "EditLinkPosition FROM t_Main";

QStringList rowsOf(Database& db, const char* sql, int columns)
{
    QStringList rows;
    Statement query(db, sql);
    while (query.step()) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << query.text(c);
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

// What the window showed at its last accepted commit.
struct Committed {
    QString mainTitle;
    QString backName;
    QString backUrl;
    int color = 1;
    int linkPosition = 1;
    std::vector<PageRow> pages;
};

// The full rewrite, in plain SQL on a file of its own.
void rewriteReference(Database& db, const Committed& c)
{
    QVERIFY(db.exec("BEGIN"));
    Statement main(db, "UPDATE t_Main SET AplVersion = ?1, MainTitle = ?2, BackName = ?3, "
                       "BackURL = ?4, Color = ?5, EditLinkPosition = ?6");
    main.bind(1, double(1.24f));
    main.bind(2, c.mainTitle);
    main.bind(3, c.backName);
    main.bind(4, c.backUrl);
    main.bind(5, c.color);
    main.bind(6, c.linkPosition);
    QVERIFY(main.run());
    QVERIFY(db.exec("DELETE FROM t_Body"));
    Statement insert(db, "INSERT INTO t_Body VALUES (?1, ?2, ?3, ?4)");
    int key = 0;
    for (const PageRow& page : c.pages) {
        insert.reset();
        insert.bind(1, ++key);
        insert.bind(2, page.title);
        insert.bind(3, page.fileName);
        insert.bind(4, page.color);
        QVERIFY(insert.run());
    }
    QVERIFY(db.exec("COMMIT"));
}

class Run {
public:
    Run(MainWindowHarness& h, unsigned seed) : h_(h), random_(seed) {}

    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
    bool chance(int percent) { return pick(100) < percent; }

    QString someTitle()
    {
        static const char* const titles[] = {"京都の紅葉", "奈良", "Alpha",  "a&b",   "ｶﾀｶﾅ",
                                             "第2回　旅",  "Beta", "同じ題", "同じ題"};
        return QString::fromUtf8(titles[pick(int(std::size(titles)))]);
    }

    void step()
    {
        PageList& pages = h_.pages();
        switch (pick(10)) {
        case 0:
            setField();
            break;
        case 1:
            h_.window->colorClicked(1 + pick(7));
            break;
        case 2:
            h_.window->linkPositionClicked(1 + pick(3));
            break;
        case 3:
        case 4:
            pages.select(pick(pages.count()));
            chance(50) ? h_.window->moveUpCommand() : h_.window->moveDownCommand();
            break;
        case 5:
            pages.select(pick(pages.count()));
            h_.prompter.queueAnswers({chance(80) ? AnswerYes : AnswerNo});
            h_.window->deleteCommand();
            break;
        case 6:
        case 7:
            editInTheEditor(true);
            break;
        default:
            editInTheEditor(false);
            break;
        }
    }

private:
    // Now and then a main title the commit refuses, so that changes pile up until it is fixed.
    void setField()
    {
        static const char* const boxes[] = {"txt_MainTitle", "txt_BackName", "txt_BackURL"};
        const int which = pick(3);
        QString value = someTitle();
        if (which == 0 && chance(30))
            value += QStringLiteral("<");
        h_.box(boxes[which])->setText(value);
        h_.window->commitMainPage();
    }

    void editInTheEditor(bool newPage)
    {
        PageList& pages = h_.pages();
        h_.windows.queue("frm_Edit", [this](QWidget* editor) {
            const int saves = 1 + pick(2);
            for (int i = 0; i < saves; ++i)
                saveInEditor(editor);
            editor->close();
        });
        // Only rows the editor opens on, so the scheduled step never waits for a later window.
        if (newPage || pages.count() < 2) {
            h_.window->addCommand();
        } else {
            pages.select(1 + pick(pages.count() - 1));
            h_.window->updateCommand();
        }
    }

    void saveInEditor(QWidget* editor)
    {
        editor->findChild<QLineEdit*>(QStringLiteral("txt_Title"))->setText(someTitle());
        editor->findChild<QPlainTextEdit*>(QStringLiteral("txt_Edit"))
            ->setPlainText(QStringLiteral("本文 %1").arg(pick(1000)));
        if (chance(50))
            editor->findChild<QAction*>(QStringLiteral("mnu_Color_%1").arg(1 + pick(7)))->trigger();
        if (chance(25)) {
            h_.prompter.queueAnswers({AnswerYes});
            editor->findChild<QAction*>(QStringLiteral("mnu_NewSave"))->trigger();
        } else {
            editor->findChild<QAction*>(QStringLiteral("mnu_Save"))->trigger();
        }
    }

    MainWindowHarness& h_;
    std::mt19937 random_;
};

Committed shownBy(MainWindowHarness& h)
{
    Committed c;
    c.mainTitle = h.box("txt_MainTitle")->text();
    c.backName = h.box("txt_BackName")->text();
    c.backUrl = h.box("txt_BackURL")->text();
    const QStringList colour = h.checkedEntries("mnu_Color", 7);
    c.color = colour.isEmpty() ? 1 : colour.first().toInt();
    c.linkPosition = h.checkedEntries("mnu_EditLinkPosition", 3).first().toInt();
    c.pages = h.pages().pages();
    return c;
}

} // namespace

class CommitEquivalenceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void randomCommandsStoreWhatAFullRewriteStores_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {1u, 29u, 4242u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void randomCommandsStoreWhatAFullRewriteStores()
    {
        QFETCH(unsigned, seed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.qph"));
        const QString referencePath = dir.filePath(QStringLiteral("reference.db"));
        fixture::ProjectSetup setup;
        setup.htmlCounter = 8;
        for (int i = 0; i < 8; ++i)
            setup.pages.push_back({QStringLiteral("頁%1").arg(i), pageFileName(i), 1 + i % 7});
        QVERIFY(fixture::makeProject(path, setup));
        QVERIFY(fixture::makeProject(referencePath, setup));

        MainWindowHarness h;
        h.startUpAndOpen(path);
        QVERIFY(h.window->projectOpen());
        Database reference;
        QVERIFY(reference.openForCreate(referencePath));
        // The window holds the file locked; a copy of its bytes is what any reader would find.
        const QString copyPath = dir.filePath(QStringLiteral("copy.db"));

        Run run(h, seed);
        Committed committed = shownBy(h);
        for (int step = 0; step < 200; ++step) {
            h.prompter.takePrompts();
            run.step();
            h.prompter.answers.clear(); // a refused delete leaves its answer unused
            // Only a commit makes the boxes valid again, and from then on every command that
            // changes something commits; while they are not, nothing is stored.
            if (isValidText(h.box("txt_MainTitle")->text()))
                committed = shownBy(h);
            rewriteReference(reference, committed);
            QFile::remove(copyPath);
            QVERIFY(QFile::copy(path, copyPath));
            Database project;
            QVERIFY(project.openForCreate(copyPath));
            // index.htm, once a commit wrote it, is what a build from nothing gives for the
            // last accepted commit.
            const QString index = dir.filePath(QStringLiteral("index.htm"));
            MainPageState published{committed.mainTitle, committed.backName,     committed.backUrl,
                                    committed.color,     committed.linkPosition, {}};
            QVERIFY2(!QFile::exists(index) ||
                         fixture::readBytes(index) == indexPageBytes(published, committed.pages),
                     qPrintable(QStringLiteral("index.htm at step %1").arg(step)));
            for (const auto& [sql, columns] : {std::pair{kBodyRows, 7}, std::pair{kMainRow, 7}}) {
                const QStringList stored = rowsOf(project, sql, columns);
                const QStringList rewritten = rowsOf(reference, sql, columns);
                QVERIFY2(stored == rewritten,
                         qPrintable(QStringLiteral("step %1:\n%2\n--- a full rewrite:\n%3")
                                        .arg(step)
                                        .arg(stored.join(QLatin1Char('\n')),
                                             rewritten.join(QLatin1Char('\n')))));
            }
        }
    }
};

QTEST_MAIN(CommitEquivalenceTest)
#include "test_commit_equivalence.moc"
