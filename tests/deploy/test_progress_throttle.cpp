// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_throttle.h"

#include <QTest>

using namespace pkp;

class TestProgressThrottle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A report every millisecond for two seconds: about ten a second get through, the first
    // at once, and none closer than the interval.
    void floodIsThinnedToTenASecond()
    {
        ProgressThrottle throttle(100);
        QList<qint64> shown;
        for (qint64 now = 5; now < 2005; ++now) {
            if (throttle.due(now))
                shown.append(now);
        }
        QCOMPARE(shown.first(), 5);
        QCOMPARE(shown.size(), 20);
        for (qsizetype i = 1; i < shown.size(); ++i)
            QVERIFY(shown[i] - shown[i - 1] >= 100);
    }

    void slowReportsAllGetThrough()
    {
        ProgressThrottle throttle(100);
        for (qint64 now : {0, 150, 400, 10000})
            QVERIFY(throttle.due(now));
    }
};

QTEST_GUILESS_MAIN(TestProgressThrottle)
#include "test_progress_throttle.moc"
