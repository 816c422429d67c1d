#include "qt_prompter.h"

#include "platform_messages.h"

#include <QApplication>
#include <QMessageBox>

namespace pkp {

namespace {

Answer answerFor(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes:
        return AnswerYes;
    case QMessageBox::No:
        return AnswerNo;
    case QMessageBox::Cancel:
        return AnswerCancel;
    default:
        return AnswerNone;
    }
}

Answer ask(QWidget* parent, const QString& prompt, QMessageBox::StandardButtons buttons,
           QMessageBox::StandardButton byDefault = QMessageBox::Yes)
{
    if (!qApp)
        return AnswerNone;
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(msg::kAppName), prompt, buttons,
                    parent);
    box.setDefaultButton(byDefault);
    box.setWindowModality(Qt::ApplicationModal);
    return answerFor(QMessageBox::StandardButton(box.exec()));
}

} // namespace

void QtPrompter::showWarning(const QString& prompt)
{
    if (!qApp)
        return;
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(msg::kAppName), prompt, QMessageBox::Ok,
                    parent_);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

Answer QtPrompter::askYesNo(const QString& prompt)
{
    return ask(parent_, prompt, QMessageBox::Yes | QMessageBox::No);
}

Answer QtPrompter::askYesNoCancel(const QString& prompt)
{
    return ask(parent_, prompt, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

Answer QtPrompter::askYesNoDefaultNo(const QString& prompt)
{
    return ask(parent_, prompt, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
}

} // namespace pkp
