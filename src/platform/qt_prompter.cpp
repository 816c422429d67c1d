// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_prompter.h"

#include "platform_messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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

// A box centres itself on its parent; on a window not yet shown (the notices at start-up)
// that is not where the user looks, so such a box centres itself on the screen instead.
// A hidden owner (the main window while the editor runs) gives way to the window in front.
QWidget* shownOwner(QWidget* parent)
{
    if (parent && parent->window()->isVisible())
        return parent;
    QWidget* front = QApplication::activeModalWidget();
    return front && front->isVisible() ? front : nullptr;
}

Answer ask(QWidget* parent, const QString& prompt, QMessageBox::StandardButtons buttons,
           QMessageBox::StandardButton byDefault = QMessageBox::Yes)
{
    if (!qApp)
        return AnswerNone;
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(msg::kAppName), prompt, buttons,
                    shownOwner(parent));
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
                    shownOwner(parent_));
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

int QtPrompter::askChoice(const QString& prompt, const QStringList& buttons, int byDefault)
{
    if (!qApp || buttons.isEmpty())
        return -1;
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(msg::kAppName), prompt,
                    QMessageBox::NoButton, shownOwner(parent_));
    QList<QAbstractButton*> made;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // The last button is the one that leaves things as they were.
        const auto role =
            i + 1 == buttons.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        made << box.addButton(buttons[i], role);
    }
    if (byDefault >= 0 && byDefault < made.size())
        box.setDefaultButton(static_cast<QPushButton*>(made[byDefault]));
    box.setEscapeButton(made.last());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return int(made.indexOf(box.clickedButton()));
}

} // namespace pkp
