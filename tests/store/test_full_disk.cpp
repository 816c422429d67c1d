// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_size_limit.h"
#include "project_database.h"
#include "project_fixture.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

// A store that runs out of room says why, wherever in the transaction the room ran out.
class FullDiskTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storeFailureGivesTheReason_data()
    {
        QTest::addColumn<int>("room");
        // Each amount is too small for the save. A title takes at least 96 bytes in UTF-8 (12
        // bytes, repeated 8 times), so 2,000 titles need 192,000 bytes or more, well over the
        // largest room of 70,000.
        for (const int room : {0, 512, 1024, 4096, 8192, 20000, 40000, 70000})
            QTest::addRow("%d bytes of room", room) << room;
    }

    void storeFailureGivesTheReason()
    {
        QFETCH(int, room);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.qph"));
        QVERIFY(fixture::makeProject(path));
        ProjectDatabase db;
        QVERIFY(db.open(path));
        MainPageState state;
        state.mainTitle = QStringLiteral("表題");
        for (int i = 0; i < 2000; ++i)
            state.pages.push_back({QStringLiteral("ページ %1 ").arg(i).repeated(8),
                                   QStringLiteral("qph%1.htm").arg(i, 5, 10, QLatin1Char('0')), 1});
        const QString reason = QStringLiteral(" (ファイルが大きすぎます)");
        // The limit counts from the present size of the file: with a room of 0 the file cannot
        // grow at all, with 512 it can grow by 512 bytes.
        FileSizeLimit limit(rlim_t(QFileInfo(path).size() + room));
        // Without a working limit both saves would succeed, and the test would fail for a
        // misleading reason.
        QVERIFY(limit.active());
        const Result<void> first = db.saveProjectRecords(state);
        QVERIFY(!first);
        QVERIFY2(first.error().endsWith(reason), qPrintable(first.error()));
        // Again after the failed one, as the next commit of the window does.
        state.pages.resize(1500);
        // The 1,500 titles that remain still need 144,000 bytes or more, so this save runs out of
        // room as well.
        const Result<void> second = db.saveProjectRecords(state);
        QVERIFY(!second);
        QVERIFY2(second.error().endsWith(reason), qPrintable(second.error()));
    }
};

QTEST_GUILESS_MAIN(FullDiskTest)
#include "test_full_disk.moc"
