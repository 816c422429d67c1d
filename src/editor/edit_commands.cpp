// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit_commands.h"

#include "editor_messages.h"
#include "find_bar.h"
#include "widget_kit.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace pkp {

// Adds undo, redo, select-all, find and replace commands to a window's menu and directs them to
// the title line, the page text or the find bar. Which box undo, redo and select-all act on is
// decided at the moment of the command, by the window's focus. updateStates() recomputes which
// entries are enabled, and the signals joined in connectCommands() call it when something relevant
// changes. The object is a child of the menu and is deleted with it; the other widgets are held by
// reference and must outlive it.
EditCommands::EditCommands(QMenu& menu, QLineEdit& title, QPlainTextEdit& text, FindBar& bar,
                           QWidget& window)
    : QObject(&menu), title_(title), text_(text), bar_(bar), window_(window)
{
    menu.addSeparator();
    undo_ = add(menu, "mnu_Undo", msg::kMenuUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    redo_ =
        add(menu, "mnu_Redo", msg::kMenuRedo,
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    menu.addSeparator();
    selectAll_ =
        add(menu, "mnu_SelectAll", msg::kMenuSelectAll, {QKeySequence(Qt::CTRL | Qt::Key_A)});
    menu.addSeparator();
    find_ = add(menu, "mnu_Find", msg::kMenuFind, {QKeySequence(Qt::CTRL | Qt::Key_F)});
    findNext_ = add(menu, "mnu_FindNext", msg::kMenuFindNext, {QKeySequence(Qt::Key_F3)});
    findPrevious_ = add(menu, "mnu_FindPrevious", msg::kMenuFindPrevious,
                        {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    replace_ = add(menu, "mnu_Replace", msg::kMenuReplace, {QKeySequence(Qt::CTRL | Qt::Key_H)});
    // These two calls come last because they use the actions created above.
    connectCommands();
    updateStates();
}

QAction* EditCommands::add(QMenu& menu, const char* objectName, const char* caption,
                           const QList<QKeySequence>& shortcuts)
{
    QAction* action = addNamedAction(&menu, objectName, caption);
    action->setShortcuts(shortcuts);
    return action;
}

void EditCommands::connectCommands()
{
    connect(undo_, &QAction::triggered, this, &EditCommands::undo);
    connect(redo_, &QAction::triggered, this, &EditCommands::redo);
    connect(selectAll_, &QAction::triggered, this, &EditCommands::selectAll);
    // The flag passed to open() is all that separates find from replace.
    connect(find_, &QAction::triggered, this, [this] { bar_.open(false); });
    connect(replace_, &QAction::triggered, this, [this] { bar_.open(true); });
    connect(findNext_, &QAction::triggered, &bar_, &FindBar::findNext);
    connect(findPrevious_, &QAction::triggered, &bar_, &FindBar::findPrevious);

    connect(&text_, &QPlainTextEdit::undoAvailable, this, &EditCommands::updateStates);
    connect(&text_, &QPlainTextEdit::redoAvailable, this, &EditCommands::updateStates);
    // QLineEdit has no signal for undo or redo becoming available, so a change of its text stands
    // in for one.
    connect(&title_, &QLineEdit::textChanged, this, &EditCommands::updateStates);
    connect(&bar_, &FindBar::searchTextChanged, this, &EditCommands::updateStates);
    // This signal covers the whole application, so it also arrives for other windows;
    // updateStates() then merely works out the same states again.
    connect(qApp, &QApplication::focusChanged, this, &EditCommands::updateStates);
    // The parent is the menu given to the constructor. Refreshing as it opens catches changes that
    // no other signal reported.
    if (auto* menu = qobject_cast<QMenu*>(parent()))
        connect(menu, &QMenu::aboutToShow, this, &EditCommands::updateStates);
}

bool EditCommands::titleHasFocus() const
{
    // The window remembers its focused child while a menu is open or another window is active, so
    // a command chosen from the menu still reaches the box the user was in.
    return window_.focusWidget() == &title_;
}

void EditCommands::updateStates()
{
    // Undo and redo belong to the box being typed in; the page text when it is neither.
    const bool title = titleHasFocus();
    undo_->setEnabled(title ? title_.isUndoAvailable() : text_.document()->isUndoAvailable());
    redo_->setEnabled(title ? title_.isRedoAvailable() : text_.document()->isRedoAvailable());
    // Searching in either direction needs only a search text, whichever box has the focus.
    findNext_->setEnabled(bar_.hasSearchText());
    findPrevious_->setEnabled(bar_.hasSearchText());
}

void EditCommands::undo()
{
    // With the focus in neither box, for instance in the find bar, the page text is the one
    // undone.
    if (titleHasFocus())
        title_.undo();
    else
        text_.undo();
    // An undo makes a redo possible and may use up the last undo step, so both entries are worked
    // out again.
    updateStates();
}

void EditCommands::redo()
{
    if (titleHasFocus())
        title_.redo();
    else
        text_.redo();
    updateStates();
}

void EditCommands::selectAll()
{
    // Selecting changes no text, so the undo and redo states need no refresh here.
    if (titleHasFocus())
        title_.selectAll();
    else
        text_.selectAll();
}

} // namespace pkp
