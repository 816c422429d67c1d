// Loading and saving a page without any window: the files, the page list and the counter.
#include "page_session.h"

#include "page_file.h"
#include "page_list.h"
#include "project_database.h"
#include "project_fixture.h"
#include "site_messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// A project in its own folder, opened, with the page list loaded as the main window does.
struct Project {
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/site/");
    QString path;
    ProjectDatabase database;
    PageList pages;
    PageSession session{pages, database};

    bool make(fixture::ProjectSpec spec, const QString& name = QStringLiteral("site.qph"))
    {
        path = folder + name;
        if (!QDir().mkpath(folder) || !fixture::makeProject(path, spec) || !database.open(path))
            return false;
        pages.reset(pageFileName(spec.htmlCounter), spec.pages);
        return true;
    }
    QByteArray bytes(const char* name) const
    {
        return fixture::readBytes(folder + QLatin1String(name));
    }
    int counter() { return database.readMainRecord()->htmlCounter; }
    std::vector<PageRow> rows() const
    {
        std::vector<PageRow> all;
        for (int i = 0; i < pages.count(); ++i)
            all.push_back(pages.row(i));
        return all;
    }
};

fixture::ProjectSpec onePage(int htmlCounter = 1)
{
    fixture::ProjectSpec spec;
    spec.htmlCounter = htmlCounter;
    spec.pages = {{QStringLiteral("Old"), QStringLiteral("qph00000.htm"), 3}};
    return spec;
}

} // namespace

class PageSessionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newPageTakesTheReservedNameAndRaisesTheCounter()
    {
        Project p;
        QVERIFY(p.make(onePage()));
        p.pages.select(0);
        const PageDraft draft{QStringLiteral("  新しい  "), QStringLiteral("一行\n二行"), 4};

        const auto saved = p.session.save(draft);

        QVERIFY2(saved, qPrintable(saved.error()));
        QCOMPARE(*saved, (PageDraft{QStringLiteral("新しい"), draft.text, 4}));
        QCOMPARE(p.bytes("qph00001.htm"),
                 encodeCp932(pageFileText(QStringLiteral("新しい"), 4, draft.text)));
        QCOMPARE(p.rows(), (std::vector<PageRow>{{u8(msg::kNewPageTitle), "qph00002.htm", 1},
                                                 {"新しい", "qph00001.htm", 4},
                                                 {"Old", "qph00000.htm", 3}}));
        QCOMPARE(p.pages.selectedRow(), 1);
        QCOMPARE(p.counter(), 2);
    }

    void existingPageKeepsItsNameAndTheCounter()
    {
        Project p;
        QVERIFY(p.make(onePage()));
        QVERIFY(fixture::writeBytes(p.folder + "qph00000.htm",
                                    encodeCp932(pageFileText("Old", 3, "before"))));
        p.pages.select(1);
        QCOMPARE(p.session.load(), (PageDraft{"Old", "before", 3}));

        QVERIFY(p.session.save({"Renamed", "after", 5}));

        QCOMPARE(p.bytes("qph00000.htm"), encodeCp932(pageFileText("Renamed", 5, "after")));
        QCOMPARE(p.rows().at(1), (PageRow{"Renamed", "qph00000.htm", 5}));
        QCOMPARE(p.pages.count(), 2);
        QCOMPARE(p.counter(), 1);
    }

    void saveAsNewLeavesTheOriginalRow()
    {
        Project p;
        QVERIFY(p.make(onePage()));
        p.pages.select(1);
        QVERIFY(p.session.saveAsNew({"Copy", "text", 1}));
        QCOMPARE(p.rows().at(1), (PageRow{"Copy", "qph00001.htm", 1}));
        QCOMPARE(p.rows().at(2), (PageRow{"Old", "qph00000.htm", 3}));
        QVERIFY(!QFile::exists(p.folder + "qph00000.htm"));
    }

    void refusedDraftChangesNothing_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        QTest::newRow("spaces for a title") << "   "
                                            << "x" << u8(msg::kNoTitle);
        QTest::newRow("no text") << "T"
                                 << "  " << u8(msg::kNoText);
        QTest::newRow("comma in the title") << "a,b"
                                            << "x" << u8(msg::kInvalidTitle);
        QTest::newRow("end marker in the text") << "T"
                                                << "a<!q_pkphtm e>b" << u8(msg::kEndMarkerInText);
    }
    void refusedDraftChangesNothing()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        Project p;
        QVERIFY(p.make(onePage()));
        const auto before = p.rows();
        p.pages.select(0);

        const auto saved = p.session.save({title, text, 1});

        QVERIFY(!saved);
        QCOMPARE(saved.error(), warning);
        QCOMPARE(p.rows(), before);
        QCOMPARE(p.counter(), 1);
        QCOMPARE(QDir(p.folder).entryList({"*.htm"}), QStringList());
    }

    // A counter left behind (not stored, a damaged file) never gives two pages one file.
    void takenNamesAreSkippedUpToTheLimit()
    {
        Project p;
        QVERIFY(p.make(onePage(0)));
        p.pages.select(0);
        QVERIFY(p.session.save({"A", "a", 1}));
        QVERIFY(QFile::exists(p.folder + "qph00001.htm"));
        QCOMPARE(p.counter(), 2);

        Project full;
        QVERIFY(full.make(onePage(kMaxHtmlCounter)));
        full.pages.select(0);
        const auto refused = full.session.save({"B", "b", 1});
        QVERIFY(!refused);
        QCOMPARE(refused.error(), u8(msg::kCounterFull));
    }

    // A project file named like a page is never written over by that page.
    void pageNamedLikeTheProjectFileIsRefused()
    {
        Project p;
        fixture::ProjectSpec spec;
        spec.pages = {{"Self", "site.htm", 1}};
        QVERIFY(p.make(spec, QStringLiteral("site.htm")));
        const QByteArray before = fixture::readBytes(p.path);
        p.pages.select(1);

        const auto saved = p.session.save({"Self", "text", 1});

        QVERIFY(!saved);
        QCOMPARE(saved.error(),
                 u8(msg::kPageNotWritten) + u8(msg::kPageIsProject) + QLatin1Char(')'));
        p.database.close();
        QCOMPARE(fixture::readBytes(p.path), before);
    }

    void removedPageFileStaysInTheProjectFolder()
    {
        Project p;
        fixture::ProjectSpec spec;
        spec.filePath = p.dir.path() + QStringLiteral("/elsewhere/");
        QVERIFY(p.make(spec, QStringLiteral("site.htm")));
        QVERIFY(QDir().mkpath(spec.filePath));
        for (const QString& folder : {p.folder, spec.filePath})
            QVERIFY(fixture::writeBytes(folder + "qph00000.htm", "page"));

        QVERIFY(removePageFile(p.database, QStringLiteral("qph00000.htm")));
        QVERIFY(!removePageFile(p.database, QStringLiteral("site.htm")));

        QVERIFY(!QFile::exists(p.folder + "qph00000.htm"));
        QVERIFY(QFile::exists(spec.filePath + "qph00000.htm"));
        QVERIFY(QFile::exists(p.path));
        p.database.close();
        QVERIFY(!removePageFile(p.database, QStringLiteral("qph00000.htm")));
    }
};

QTEST_GUILESS_MAIN(PageSessionTest)
#include "test_page_session.moc"
