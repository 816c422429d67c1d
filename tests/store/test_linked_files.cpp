// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_database.h"
#include "project_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

// A project folder prepared by someone else: links at the project file and at its companions.
class LinkedFilesTest : public QObject {
    Q_OBJECT
private:
    // One folder serves all the tests of the object; init empties it between them.
    QTemporaryDir dir_;

    QString path(const QString& relative) const { return dir_.filePath(relative); }

    // The title differs from that of a fresh project, so finding it after reopening proves that
    // the save reached the file.
    static MainPageState someChange()
    {
        MainPageState state;
        state.mainTitle = QStringLiteral("変えた表題");
        state.pages = {{QStringLiteral("ページ"), QStringLiteral("qph00000.htm"), 1}};
        return state;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. removeRecursively deletes the
    // folder itself as well, and mkpath creates it again together with its subfolders. The file
    // "outside" gets its known content back each time.
    void init()
    {
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(path(QStringLiteral("real"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("shown"))));
        QVERIFY(fixture::writeBytes(path(QStringLiteral("outside")), "the user's own"));
    }

    // Opening through the link must work on the real file: path() and folder() name the place
    // where the file lies, and folder() ends with a slash.
    void projectThatIsALinkOpensWhereItsFileLies()
    {
        const QString real = path(QStringLiteral("real/site.qph"));
        const QString link = path(QStringLiteral("shown/site.qph"));
        QVERIFY(fixture::makeProject(real));
        QVERIFY(QFile::link(real, link));
        ProjectDatabase db;
        QVERIFY(db.open(link));
        QCOMPARE(db.path(), QFileInfo(real).canonicalFilePath());
        QCOMPARE(db.folder(), QFileInfo(real).canonicalPath() + u'/');
        // The link's name still counts as the project, although path() reports another one. A
        // different file, or another name in the project's folder, does not.
        QVERIFY(db.isProjectFile(link));
        QVERIFY(!db.isProjectFile(path(QStringLiteral("outside"))));
        QVERIFY(!db.isProjectFile(path(QStringLiteral("real/index.htm"))));
        QVERIFY(db.saveProjectRecords(someChange()));
        db.close();
        // Read after a save and a close: the link's folder still holds nothing but the link, so no
        // companion file was left beside it.
        QCOMPARE(fixture::folderEntries(path(QStringLiteral("shown"))),
                 QStringList{QStringLiteral("site.qph")});
        QCOMPARE(realProjectPath(link), QFileInfo(real).canonicalFilePath());
        // A path with no file behind it comes back unchanged.
        QCOMPARE(realProjectPath(path(QStringLiteral("none.qph"))),
                 path(QStringLiteral("none.qph")));
    }

    // SQLite forms the names of its companion files by adding these suffixes to the database name.
    void linksAtTheJournalNamesAreRemovedNotWrittenThrough_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("journal") << QStringLiteral("-journal");
        QTest::newRow("write-ahead log") << QStringLiteral("-wal");
        QTest::newRow("shared memory") << QStringLiteral("-shm");
    }

    // The link is planted before the open and leads to the user's file. If it were followed,
    // journal data would end up in that file, so its content is compared after the save and the
    // close.
    void linksAtTheJournalNamesAreRemovedNotWrittenThrough()
    {
        QFETCH(QString, suffix);
        const QString project = path(QStringLiteral("real/site.qph"));
        QVERIFY(fixture::makeProject(project));
        QVERIFY(QFile::link(path(QStringLiteral("outside")), project + suffix));
        ProjectDatabase db;
        const Result<void> opened = db.open(project);
        QVERIFY2(opened, qPrintable(opened.error()));
        const Result<void> saved = db.saveProjectRecords(someChange());
        QVERIFY2(saved, qPrintable(saved.error()));
        db.close();
        QCOMPARE(fixture::readBytes(path(QStringLiteral("outside"))), QByteArray("the user's own"));
        // The link itself must be gone; a regular file at that name, or none, passes.
        QVERIFY(!QFileInfo(project + suffix).isSymLink());
        // A second open shows that removing the link did not cost the save: the new title is in
        // the project file.
        ProjectDatabase again;
        QVERIFY(again.open(project));
        QCOMPARE(again.readMainRecord()->mainTitle, QStringLiteral("変えた表題"));
    }
};

QTEST_GUILESS_MAIN(LinkedFilesTest)
#include "test_linked_files.moc"
