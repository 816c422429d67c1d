// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyring_wait.h"
#include "platform_messages.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace pkp;

namespace {

// A keyring request that answers after `ms`: a timer stands in for the job's finished signal.
bool waitFor(QTimer& job, int ms, int noticeAfterMs)
{
    // Without this the timer would fire again every `ms` milliseconds, while a job answers once.
    job.setSingleShot(true);
    // The timer is started inside the callback, so waitForKeyring decides when the request begins.
    return waitForKeyring(
        job, SIGNAL(timeout()), [&job, ms] { job.start(ms); }, noticeAfterMs);
}

// Finds the notice by its object name among the top-level windows. A hidden one does not count, so
// null means that the user sees nothing.
QDialog* notice()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frm_KeyringWait") && w->isVisible())
            return qobject_cast<QDialog*>(w);
    }
    return nullptr;
}

} // namespace

// waitFor blocks until the answer or the cancel, so each test sets a timer beforehand to look at
// the screen, or click, while the wait runs its events.
class TestKeyringWait : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quickAnswerShowsNothing()
    {
        QTimer job;
        bool seen = false;
        // Looks at 40 ms, before the answer at 60 ms and long before the notice is due at 5000 ms.
        QTimer::singleShot(40, [&seen] { seen = notice() != nullptr; });
        QVERIFY(waitFor(job, 60, 5000));
        QVERIFY(!seen);
    }

    // The wait says what it waits for, and キャンセル ends it at once.
    void slowKeyringSaysSoAndCancelEndsTheWait()
    {
        QTimer job;
        QString shown;
        QTimer::singleShot(150, [&shown] {
            QDialog* d = notice();
            // A failure here leaves only the lambda; the wait outside goes on.
            QVERIFY(d);
            shown = d->findChild<QLabel*>(QStringLiteral("lbl_KeyringWait"))->text();
            d->findChild<QPushButton*>(QStringLiteral("cmd_Cancel"))->click();
        });
        // The job would take a minute, so a quick false can only come from the click at 150 ms.
        QVERIFY(!waitFor(job, 60000, 20));
        QCOMPARE(shown, QString::fromUtf8(msg::kKeyringWaiting));
        QVERIFY(!notice());
    }

    void answerAfterTheNoticeClosesIt()
    {
        QTimer job;
        bool seen = false;
        // 80 ms lies between the notice at 20 ms and the answer at 200 ms.
        QTimer::singleShot(80, [&seen] { seen = notice() != nullptr; });
        QVERIFY(waitFor(job, 200, 20));
        QVERIFY(seen);
        QVERIFY(!notice());
    }
};

QTEST_MAIN(TestKeyringWait)
#include "test_keyring_wait.moc"
