// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using pkp::Answer;

// The real message boxes, answered by a key press as a user would.
class PrompterTest : public QObject {
    Q_OBJECT

    // Presses `key` in the box once it is up, and notes which standard button was the default.
    void pressInBox(Qt::Key key, QString* defaultButton)
    {
        // The asking call does not return until its box is closed, so the key press has to be
        // queued beforehand; the zero timer then fires inside the box's own event loop. The
        // captures are by value because pressInBox has returned by that time, and the string
        // behind defaultButton must outlive the box.
        QTimer::singleShot(0, this, [=] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            *defaultButton = QString::number(box->standardButton(box->defaultButton()));
            // The key press closes the box, so the default button is read before it.
            QTest::keyClick(box, key);
        });
    }

private Q_SLOTS:
    void enterTakesTheDefault_data()
    {
        QTest::addColumn<bool>("risky");
        QTest::addColumn<int>("expected");
        QTest::newRow("ordinary question") << false << int(pkp::AnswerYes);
        QTest::newRow("risky question") << true << int(pkp::AnswerNo);
    }

    void enterTakesTheDefault()
    {
        QFETCH(bool, risky);
        QFETCH(int, expected);
        pkp::QtPrompter prompter;
        QString defaultButton;
        pressInBox(Qt::Key_Return, &defaultButton);
        const Answer answer = risky ? prompter.askYesNoDefaultNo(QStringLiteral("?"))
                                    : prompter.askYesNo(QStringLiteral("?"));
        // The answer and the default button are checked apart: the answer shows what Enter led to,
        // the button shows why. If no box was found the string stays empty and matches neither
        // number.
        QCOMPARE(int(answer), expected);
        const int wanted = risky ? QMessageBox::No : QMessageBox::Yes;
        QCOMPARE(defaultButton, QString::number(wanted));
    }

    // A choice of named buttons: Enter takes the given default, Esc the last, a click its own.
    void choiceAnswersByItsButtons_data()
    {
        QTest::addColumn<int>("key"); // 0: click the first button
        QTest::addColumn<int>("expected");
        // The expected numbers are indexes into the captions A, B, C: Enter gives 1 because 1 is
        // passed as the default, Esc gives 2 for the last of the three.
        QTest::newRow("Enter") << int(Qt::Key_Return) << 1;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 2;
        QTest::newRow("click") << 0 << 0;
    }

    void choiceAnswersByItsButtons()
    {
        QFETCH(int, key);
        QFETCH(int, expected);
        pkp::QtPrompter prompter;
        QStringList captions;
        QString defaultCaption;
        // Capturing by reference works here because askChoice blocks in this function, so the
        // locals are still alive when the timer fires.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton* button : box->buttons())
                captions << button->text();
            defaultCaption = box->defaultButton()->text();
            if (key == 0)
                box->buttons().constFirst()->click();
            else
                QTest::keyClick(box, Qt::Key(key));
        });
        const int answer =
            prompter.askChoice(QStringLiteral("?"),
                               {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 1);
        QCOMPARE(answer, expected);
        // Sorting leaves only the question of which captions exist. Their order is covered by the
        // click row, where the first button must give 0.
        captions.sort();
        QCOMPARE(captions, QStringList({"A", "B", "C"}));
        QCOMPARE(defaultCaption, QStringLiteral("B"));
    }

    // A box over a window that is not shown yet (the start-up notices) centres on the screen;
    // over a shown window it centres on that window.
    void boxCentres_data()
    {
        QTest::addColumn<bool>("parentShown");
        QTest::newRow("parent not yet shown") << false;
        QTest::newRow("parent shown") << true;
    }

    void boxCentres()
    {
        QFETCH(bool, parentShown);
        QWidget parent;
        // Small and near the corner, so that its centre, about (119, 104) without a frame, lies
        // away from the middle of a usual screen and the two rows expect different points.
        parent.setGeometry(20, 30, 200, 150);
        if (parentShown) {
            parent.show();
            QVERIFY(QTest::qWaitForWindowExposed(&parent));
        }
        pkp::QtPrompter prompter(&parent);
        QPoint boxCentre;
        QTimer::singleShot(0, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            // Read before the key press, while the box is still up.
            boxCentre = box->frameGeometry().center();
            QTest::keyClick(box, Qt::Key_Return);
        });
        prompter.showWarning(QStringLiteral("バージョンアップされました"));
        const QPoint wanted = parentShown ? parent.frameGeometry().center()
                                          : parent.screen()->availableGeometry().center();
        // Integer centres can be a pixel off: a miss of 1 across and 1 down sums to 2 and passes,
        // 2 across and 1 down sums to 3 and fails.
        QVERIFY2((boxCentre - wanted).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("box centred at %1,%2, wanted %3,%4")
                                .arg(boxCentre.x())
                                .arg(boxCentre.y())
                                .arg(wanted.x())
                                .arg(wanted.y())));
    }
};

// Real widgets need a QApplication, which this macro creates.
QTEST_MAIN(PrompterTest)
#include "test_prompter.moc"
