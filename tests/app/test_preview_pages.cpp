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
};

QTEST_MAIN(TestPreviewPages)
#include "test_preview_pages.moc"
