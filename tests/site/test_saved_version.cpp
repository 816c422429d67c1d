// SPDX-License-Identifier: GPL-3.0-or-later
// A saved text becomes the page's newest version at the next turn of the event loop, or
// before whatever comes first; the save after it commits nothing before writing.
#include "commit.h"
#include "file_size_limit.h"
#include "opened_project.h"
#include "page_bin.h"
#include "page_file.h"
#include "page_history.h"
#include "page_list.h"
#include "page_session.h"
#include "project_database.h"
#include "site_messages.h"
#include "sqlite_db.h"
#include "text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace pkp;

namespace {

constexpr const char* kChildVariable = "POKOPE_SAVING_CHILD";
const QString kPage = QStringLiteral("qph00000.htm");

QByteArray pageBytes(const QString& text)
{
    return encodeCp932(pageFileText(QStringLiteral("Old"), 3, text));
}

// One page "Old" in qph00000.htm holding "a"; the list loaded as the window does.
struct Project : fixture::ProjectFolder {
    ProjectDatabase database;
    PageList pages;
    QStringList reported; // what the session told of records that failed
    std::unique_ptr<PageSession> session;

    bool make()
    {
        fixture::ProjectSetup setup;
        setup.htmlCounter = 1;
        setup.pages = {{QStringLiteral("Old"), kPage, 3}};
        if (!ProjectFolder::make(setup, [](const PageRow&) { return QStringLiteral("a"); }))
            return false;
        pages.reset(pageFileName(1), setup.pages);
        pages.select(1);
        return open();
    }
    bool open()
    {
        if (!database.open(path))
            return false;
        session = std::make_unique<PageSession>(pages, database);
        session->setRecordFailureReport([this](const QString& text) { reported << text; });
        return true;
    }
    bool save(const char* text) { return session->save({"Old", QString::fromUtf8(text), 3}).ok(); }
    // The page's versions as stored, newest first, the current text included.
    QStringList stored()
    {
        QStringList texts;
        if (const auto versions = database.history().versions(kPage))
            for (const PageVersion& version : *versions)
                texts << version.text;
        return texts;
    }
    // What the dialog lists.
    QStringList earlier()
    {
        QStringList texts;
        if (const auto versions = session->versions())
            for (const PageVersion& version : *versions)
                texts << version.text;
        return texts;
    }
};

// Every version in a closed project file, oldest first, marked "+bin" when in the bin.
QStringList storedRows(const QString& path)
{
    Database db;
    if (!db.openExclusive(path))
        return {QStringLiteral("unreadable")};
    Statement query(db, "SELECT Content, BinId IS NOT NULL FROM t_PageVersion ORDER BY VersionId");
    QStringList rows;
    while (query.step())
        rows << query.text(0) + (query.integer(1, 0) ? QStringLiteral("+bin") : QString());
    return rows;
}

// As the child: shows the page, saves it, and dies before the event loop turns again.
int saveAndDie(const QString& path)
{
    ProjectDatabase database;
    if (!database.open(path))
        return 2;
    PageList pages;
    pages.reset(pageFileName(1), {{QStringLiteral("Old"), kPage, 3}});
    pages.select(1);
    PageSession session(pages, database);
    session.load();
    if (!session.save({"Old", "written by the child", 3}))
        return 3;
    std::raise(SIGKILL);
    return 4;
}

} // namespace

class SavedVersionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savedTextIsRecordedAtTheNextTurn()
    {
        Project p;
        QVERIFY(p.make());
        p.session->load();
        QVERIFY(p.save("b"));
        QCOMPARE(p.stored(), QStringList({"a"}));

        QCoreApplication::processEvents();

        QCOMPARE(p.stored(), QStringList({"b", "a"}));
        QCOMPARE(p.earlier(), QStringList({"a"}));
        QVERIFY(p.reported.isEmpty());
    }

    // Whatever comes before the next turn finds the saved text recorded first.
    void savedTextIsRecordedBeforeWhatFollows_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("a listing") << "listing" << QStringList{"a", "b"};
        QTest::newRow("the editor closing") << "session end" << QStringList{"a", "b"};
        QTest::newRow("the project closing") << "close" << QStringList{"a", "b"};
        QTest::newRow("a delete of the page") << "delete" << QStringList{"a+bin", "b+bin"};
    }
    void savedTextIsRecordedBeforeWhatFollows()
    {
        QFETCH(QString, next);
        QFETCH(QStringList, rows);
        Project p;
        QVERIFY(p.make());
        p.session->load();
        QVERIFY(p.save("b"));
        QVERIFY(p.database.history().hasDeferred());

        if (next == "listing") {
            QCOMPARE(p.earlier(), QStringList({"a"}));
        } else if (next == "session end") {
            p.session.reset();
        } else if (next == "close") {
            p.database.close();
        } else {
            const CommitRunner commit = [&](const std::function<Result<void>()>& alongside) {
                return commitMainPage(&p.database, MainPageState(), p.pages.pageRows(), true,
                                      alongside);
            };
            const auto deleted = deletePageIntoBin(p.database, p.pages, 1, commit);
            QVERIFY(deleted && deleted->stored);
        }
        QVERIFY(!p.database.history().hasDeferred());
        p.session.reset();
        p.database.close();
        QCOMPARE(storedRows(p.path), rows);
    }

    // Once its text is recorded, a save needs no commit to go ahead: with the project file
    // unable to take one, it still writes the page, and the record it defers is told as failed.
    // A text not yet recorded is never overwritten that way.
    void saveCommitsOnlyForAnUnrecordedText_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::newRow("recorded by the save before") << true;
        QTest::newRow("shown, never recorded") << false;
    }
    void saveCommitsOnlyForAnUnrecordedText()
    {
        QFETCH(bool, recorded);
        Project p;
        QVERIFY(p.make());
        p.session->load();
        if (recorded) {
            QVERIFY(p.save("b"));
            QCoreApplication::processEvents();
        }
        const QByteArray before = fixture::readBytes(p.folder + kPage);
        {
            QVERIFY(pageBytes("c").size() < 2048);
            FileSizeLimit limit(2048); // room for the page file, none for the engine's journal
            QVERIFY(limit.active());
            const Result<PageDraft> saved = p.session->save({"Old", "c", 3});
            QCOMPARE(saved.ok(), recorded);
            QCOMPARE(fixture::readBytes(p.folder + kPage), recorded ? pageBytes("c") : before);
            if (!recorded) {
                QVERIFY(saved.error().startsWith(QString::fromUtf8(msg::kPageNotWritten) +
                                                 QString::fromUtf8(msg::kVersionNotRecorded)));
                return;
            }
            QCoreApplication::processEvents();
        }
        QCOMPARE(p.reported.size(), 1);
        QVERIFY(p.reported[0].startsWith(QString::fromUtf8(msg::kVersionNotRecorded)));
        // The text whose record failed is recorded before the next save replaces it.
        QVERIFY(p.save("d"));
        QCOMPARE(p.earlier(), QStringList({"c", "b", "a"}));
    }

    // A file written by someone else since the save is kept before it is replaced.
    void textChangedOutsideIsRecordedFirst()
    {
        Project p;
        QVERIFY(p.make());
        p.session->load();
        QVERIFY(p.save("b"));
        QCoreApplication::processEvents();
        QVERIFY(fixture::writeBytes(p.folder + kPage, pageBytes("changed outside")));

        QVERIFY(p.save("c"));

        QCOMPARE(p.earlier(), QStringList({"changed outside", "b", "a"}));
    }

    // Killed between the page file and its record, nothing is lost: the next session's
    // first save records what the file holds.
    void killedBeforeTheRecordLosesNothing()
    {
        Project p;
        QVERIFY(p.make());
        p.session.reset();
        p.database.close();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kChildVariable), p.path);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(fixture::readBytes(p.folder + kPage), pageBytes("written by the child"));
        QCOMPARE(storedRows(p.path), QStringList({"a"}));

        QVERIFY(p.open());
        p.session->load();
        QVERIFY(p.save("after"));
        QCOMPARE(p.earlier(), QStringList({"written by the child", "a"}));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray child = qgetenv(kChildVariable);
    if (!child.isEmpty())
        return saveAndDie(QString::fromLocal8Bit(child));
    SavedVersionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_saved_version.moc"
