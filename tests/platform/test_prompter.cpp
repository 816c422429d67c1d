#include "qt_prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using pkp::Answer;

// The real message boxes, answered by a key press as a user would.
class PrompterTest : public QObject {
    Q_OBJECT

    // Presses `key` in the box once it is up, and notes which standard button was the default.
    void pressInBox(Qt::Key key, QString* defaultButton)
    {
        QTimer::singleShot(0, this, [=] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            *defaultButton = QString::number(box->standardButton(box->defaultButton()));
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
        QCOMPARE(int(answer), expected);
        const int wanted = risky ? QMessageBox::No : QMessageBox::Yes;
        QCOMPARE(defaultButton, QString::number(wanted));
    }
};

QTEST_MAIN(PrompterTest)
#include "test_prompter.moc"
