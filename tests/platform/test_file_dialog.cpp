// SPDX-License-Identifier: GPL-3.0-or-later
// A window's file dialog: what it asks the chooser for, and the name it keeps between uses.
#include "file_dialog.h"
#include "scripted_platform.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

// Drives FileDialog with a QueuedFileChooser, which replays prepared answers and records each
// request it is shown. One test checks the request fields. The others follow what an answer
// changes: the remembered name offered next time, and the current folder of the process after a
// save. The conversion of "label|pattern" filters into Qt's form is tested on its own, with no
// dialog.
class TestFileDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestsCarryTheirFields()
    {
        QueuedFileChooser chooser;
        FileDialog dialog(chooser);
        dialog.remember(QStringLiteral("新規.qph"));
        // One answer for each of the two dialogs. Both are cancelled, so the remembered name must
        // still be there when the save box asks for it.
        chooser.answers.append({std::nullopt, std::nullopt});

        QCOMPARE(dialog.open(QStringLiteral("開く"), QStringLiteral("a(*.a)|*.a")), std::nullopt);
        QCOMPARE(dialog.save(QStringLiteral("保存"), QStringLiteral("b|*.b"), true), std::nullopt);

        QCOMPARE(chooser.shown.size(), 2);
        QCOMPARE(chooser.shown[0].kind, QStringLiteral("open"));
        QCOMPARE(chooser.shown[0].title, QStringLiteral("開く"));
        QCOMPARE(chooser.shown[0].filter, QStringLiteral("a(*.a)|*.a"));
        QCOMPARE(chooser.shown[0].initialName, QStringLiteral("新規.qph"));
        // The caller of open() has no say in overwriting; the flag reaches the chooser only
        // through the third argument of save().
        QVERIFY(!chooser.shown[0].confirmOverwrite);
        QCOMPARE(chooser.shown[1].kind, QStringLiteral("save"));
        QCOMPARE(chooser.shown[1].initialName, QStringLiteral("新規.qph"));
        QVERIFY(chooser.shown[1].confirmOverwrite);
    }

    void theChosenNameIsKept_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("kept");
        QTest::newRow("chosen") << std::optional<QString>(QStringLiteral("/b.qph")) << "/b.qph";
        QTest::newRow("cancelled") << std::optional<QString>() << "/a.qph";
        // An optional that holds an empty string is not the same as no answer, yet it must count
        // as a cancel: no result, and the old name stays.
        QTest::newRow("empty answer") << std::optional<QString>(QString()) << "/a.qph";
    }
    void theChosenNameIsKept()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, kept);
        QueuedFileChooser chooser;
        FileDialog dialog(chooser);
        dialog.remember(QStringLiteral("/a.qph"));
        // The second answer cancels the second dialog, which is opened only to see which name it
        // starts from.
        chooser.answers.append({answer, std::nullopt});

        const auto chosen = dialog.open(QStringLiteral("t"), QStringLiteral("f|*.f"));

        // A result is due just when the name changed: "/b.qph" gives one, while the two rows that
        // keep "/a.qph" give none.
        QCOMPARE(chosen.has_value(), kept != QLatin1String("/a.qph"));
        QCOMPARE(dialog.lastName(), kept);
        dialog.open(QStringLiteral("t"), QStringLiteral("f|*.f"));
        QCOMPARE(chooser.shown[1].initialName, kept);
    }

    void aConfirmedSaveMovesTheCurrentFolder()
    {
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        QueuedFileChooser chooser;
        FileDialog dialog(chooser);
        // First a cancel, which must leave the folder alone, then a file in the temporary folder.
        // That file is not created, so the move depends on the answer alone.
        chooser.answers.append({std::nullopt, dir.filePath(QStringLiteral("site.qph"))});

        dialog.save(QStringLiteral("t"), QStringLiteral("f|*.f"), true);
        QCOMPARE(QDir::currentPath(), before);
        dialog.save(QStringLiteral("t"), QStringLiteral("f|*.f"), true);
        const QString moved = QDir::currentPath();
        // The current folder belongs to the whole process. It is put back before the comparison,
        // because a failing QCOMPARE returns at once and would leave later tests in a folder about
        // to be deleted.
        QDir::setCurrent(before);

        // The system reports the current folder with links resolved, so the expected path is
        // resolved too.
        QCOMPARE(moved, QDir(dir.path()).canonicalPath());
    }

    void filtersInTheFormQtTakes_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        QTest::newRow("label holds the pattern") << "ぽこぺHTML(*.qph)|*.qph"
                                                 << "ぽこぺHTML(*.qph)";
        QTest::newRow("label without it") << "ﾃｷｽﾄ|*.txt"
                                          << "ﾃｷｽﾄ (*.txt)";
        // Each label takes the pattern after it, and the pairs are joined with ";;".
        QTest::newRow("two pairs") << "ﾃｷｽﾄ(*.txt)|*.txt|全てのﾌｧｲﾙ(*.*)|*.*"
                                   << "ﾃｷｽﾄ(*.txt);;全てのﾌｧｲﾙ(*.*)";
        // The last label has no pattern after it and is dropped. The first does not contain its
        // pattern, so "a" becomes "a (*.a)".
        QTest::newRow("a label left alone") << "a|*.a|b"
                                            << "a (*.a)";
    }
    void filtersInTheFormQtTakes()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(qtFilterFrom(filter), qt);
    }
};

QTEST_MAIN(TestFileDialog)
#include "test_file_dialog.moc"
