// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_image.h"
#include "project_database.h"
#include "project_fixture.h"
#include "store_messages.h"
#include "whole_file_check.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pkp;

// The check of the whole file that runs beside the open project, away from the window.
class TestWholeFileCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void soundBesideTheOpenProject_data();
    void soundBesideTheOpenProject();
    void damageIsNeverTakenForSound_data();
    void damageIsNeverTakenForSound();
    void commitsMeanwhileNeverRefuseTheHistory();
    void stoppedChecksSayNothing();
    void theOpenProjectKeepsItsHold();

private:
    // All tests write into this one folder, so each test and each data row uses a file name of its
    // own.
    QTemporaryDir dir_;
};

namespace {

fixture::ProjectSetup pages(int count)
{
    fixture::ProjectSetup setup;
    // Names count from zero in five digits: i = 1 gives qph00001.htm, one of the names the tests
    // later ask the history for.
    for (int i = 0; i < count; ++i)
        setup.pages.push_back({QStringLiteral("旅 %1").arg(i),
                               QStringLiteral("qph%1.htm").arg(i, 5, 10, QLatin1Char('0')), 1});
    return setup;
}

// True when another process finds the engine's lock bytes of the file held.
bool lockedForOthers(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // A process does not conflict with its own POSIX record locks, so the probe has to run in a
    // child. The name is encoded before the fork, which leaves the child nothing but plain system
    // calls.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000000; // where the engine keeps its locks
        probe.l_len = 512 + 2;
        // F_GETLK takes no lock: it sets l_type to F_UNLCK when nothing conflicts, and a write
        // lock conflicts with shared and exclusive holds alike. A file that cannot be opened
        // counts as not held. The child leaves through _exit, so none of the test program's exit
        // handlers run twice.
        const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

void TestWholeFileCheck::soundBesideTheOpenProject_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "site.qph";
    // Pasted unescaped into a URI, this name would end at the '?', lose the part after '#' and
    // turn %41 into 'A'.
    QTest::newRow("characters a URI gives meaning") << "a?b#c %41&immutable=0.qph";
    QTest::newRow("Japanese") << "旅の日記.qph";
}

void TestWholeFileCheck::soundBesideTheOpenProject()
{
    QFETCH(QString, name);
    const QString path = dir_.filePath(name);
    QVERIFY(fixture::makeProject(path, pages(3)));
    ProjectDatabase db;
    const Result<void> opened = db.open(path);
    QVERIFY2(opened, qPrintable(opened.error()));
    // The open project holds the file exclusively; the check reads it all the same.
    WholeFileCheck check;
    check.start(path);
    QVERIFY(check.foundSound());
    QVERIFY(db.history().versions(QStringLiteral("qph00000.htm")));
}

void TestWholeFileCheck::damageIsNeverTakenForSound_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::newRow("history") << QByteArray("t_PageVersion");
    QTest::newRow("bin") << QByteArray("t_Bin");
}

void TestWholeFileCheck::damageIsNeverTakenForSound()
{
    QFETCH(QByteArray, table);
    const QString path = dir_.filePath(QStringLiteral("damaged-%1.qph").arg(table));
    QVERIFY(fixture::makeProject(path, pages(3)));
    fixture::FileImage image(fixture::readBytes(path));
    const int page = fixture::rootPage(path, table.constData());
    // 0 means the table was not found, and page 1 is the root of the schema table, not of this
    // one.
    QVERIFY(page > 1);
    // Byte 7 of a b-tree page header counts the fragmented free bytes. The cells stay as they
    // were; the page's own bookkeeping no longer adds up.
    image.bytes[image.headerStart(page) + 7] = 5;
    QVERIFY(fixture::writeBytes(path, image.bytes));

    WholeFileCheck check;
    check.start(path);
    QVERIFY(!check.foundSound());
    ProjectDatabase db;
    QVERIFY(db.open(path));
    const auto bin = db.history().binEntries();
    // The bin is refused in both rows, even when the damage sits in t_PageVersion: the verdict
    // covers the whole file, not the table being read.
    QVERIFY(!bin);
    QCOMPARE(bin.error(),
             QString::fromUtf8(msg::kDamaged) + '\n' + QString::fromUtf8(msg::kRepairHint));
}

// What the check reads while the project commits may be torn; the history is used all the same.
void TestWholeFileCheck::commitsMeanwhileNeverRefuseTheHistory()
{
    const QString path = dir_.filePath(QStringLiteral("busy.qph"));
    QVERIFY(fixture::makeProject(path, pages(2000)));
    for (int round = 0; round < 5; ++round) {
        // A new object each round opens the file afresh, and its destructor runs before the next
        // round or the final integrity check.
        ProjectDatabase db;
        QVERIFY(db.open(path));
        std::vector<PageRow> rows = *db.takeLoadedPages();
        MainPageState fields;
        fields.mainTitle = QStringLiteral("題");
        for (int commit = 0; commit < 20; ++commit) {
            // Every seventh of the 2000 rows changes, 286 in all, and the title carries round and
            // commit, so no commit repeats the titles of the one before.
            for (std::size_t i = 0; i < rows.size(); i += 7)
                rows[i].title = QStringLiteral("旅 %1-%2").arg(round).arg(commit);
            const Result<void> stored = db.saveProjectRecords(fields, rows);
            QVERIFY2(stored, qPrintable(stored.error()));
        }
        const auto versions = db.history().versions(QStringLiteral("qph00001.htm"));
        QVERIFY2(versions, qPrintable(versions.error()));
    }
    QVERIFY(fixture::passesIntegrityCheck(path));
}

void TestWholeFileCheck::stoppedChecksSayNothing()
{
    const QString path = dir_.filePath(QStringLiteral("stopped.qph"));
    QVERIFY(fixture::makeProject(path, pages(3)));
    WholeFileCheck check;
    QVERIFY(!check.foundSound()); // none started
    check.start(path);
    // The small file may already be read through by now; a stopped check must answer false either
    // way.
    check.stop();
    QVERIFY(!check.foundSound());
    check.start(dir_.filePath(QStringLiteral("missing.qph")));
    QVERIFY(!check.foundSound());
    // The same object serves again after a stop and after a missing file, so neither may leave a
    // lasting mark.
    check.start(path);
    QVERIFY(check.foundSound());
}

// Reading the file beside the open project leaves the project's hold on it.
void TestWholeFileCheck::theOpenProjectKeepsItsHold()
{
    const QString path = dir_.filePath(QStringLiteral("held.qph"));
    QVERIFY(fixture::makeProject(path, pages(3)));
    ProjectDatabase db;
    QVERIFY(db.open(path));
    QVERIFY(lockedForOthers(path));
    QVERIFY(db.history().versions(QStringLiteral("qph00000.htm"))); // after the whole check
    // Closing any descriptor of a file drops all POSIX locks the process has on it, so a check
    // that opened and closed the file carelessly would show here.
    QVERIFY(lockedForOthers(path));
    db.close();
    QVERIFY(!lockedForOthers(path));
}

QTEST_GUILESS_MAIN(TestWholeFileCheck)
#include "test_whole_file_check.moc"
