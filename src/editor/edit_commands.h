// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace pkp {

class FindBar;

// The edit menu's entries after cut, copy and paste: undo, redo, select all, find and
// replace, with the usual shortcuts, each enabled only while it can do something.
class EditCommands : public QObject {
    Q_OBJECT
public:
    EditCommands(QMenu& menu, QLineEdit& title, QPlainTextEdit& text, FindBar& bar,
                 QWidget& window);

    void updateStates();

private:
    QAction* add(QMenu& menu, const char* objectName, const char* caption,
                 const QList<QKeySequence>& shortcuts);
    void connectCommands();
    bool titleHasFocus() const;
    void undo();
    void redo();
    void selectAll();

    QLineEdit& title_;
    QPlainTextEdit& text_;
    FindBar& bar_;
    QWidget& window_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* selectAll_ = nullptr;
    QAction* find_ = nullptr;
    QAction* findNext_ = nullptr;
    QAction* findPrevious_ = nullptr;
    QAction* replace_ = nullptr;
};

} // namespace pkp
