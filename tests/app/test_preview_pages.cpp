// SPDX-License-Identifier: GPL-3.0-or-later
// The main window asks for its index page as a page of the site, and for the help as a file.
#include "main_window_harness.h"

#include <QTest>

class TestPreviewPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void previewIsServedHelpIsAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.qph"));
        QVERIFY(fixture::makeProject(path));
        QTemporaryDir appFolder;
        QVERIFY(QFile::copy(fixture::templatePath(),
                            appFolder.filePath(QStringLiteral("q_pkphtm.qpa"))));
        QVERIFY(
            fixture::writeBytes(appFolder.filePath(QStringLiteral("help.htm")), "<html></html>"));
        MainWindowHarness h(appFolder.path());
        h.launcher.servedAt = QStringLiteral("http://127.0.0.1:1/t/");
        h.startUpAndOpen(path);
        h.window->previewCommand();
        h.window->helpCommand();
        QCOMPARE(h.launcher.launched,
                 (QStringList{QStringLiteral("http://127.0.0.1:1/t/index.htm"),
                              appFolder.filePath(QStringLiteral("help.htm"))}));
        QCOMPARE(h.prompter.prompts, QStringList());
    }

    // The served site goes with its project: opening another, or a new one, lets it go before
    // anything of the next is served.
    void servedSiteEndsWithItsProject()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.qph"));
        const QString second = dir.filePath(QStringLiteral("second.qph"));
        QVERIFY(fixture::makeProject(first));
        QVERIFY(fixture::makeProject(second));
        MainWindowHarness h;
        h.startUpAndOpen(first);
        const int atFirst = h.launcher.forgotten;
        QVERIFY(atFirst >= 1);
        h.window->previewCommand();
        QCOMPARE(h.launcher.forgotten, atFirst);
        h.window->openFileCommand(second);
        QCOMPARE(h.launcher.forgotten, atFirst + 1);
        h.chooser.answers.enqueue(dir.filePath(QStringLiteral("third.qph")));
        h.window->newProjectCommand();
        QCOMPARE(h.launcher.forgotten, atFirst + 2);
    }
};

QTEST_MAIN(TestPreviewPages)
#include "test_preview_pages.moc"
