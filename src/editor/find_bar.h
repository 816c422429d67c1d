// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pkp {

// Find and replace under the page text: a bar, not a box, so the text stays in reach.
// What it finds or replaces is said in the bar itself.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QPlainTextEdit& box, QWidget* parent = nullptr);

    // Shows the bar with the box's selection (one line of it) as the text to find.
    void open(bool forReplace);
    bool hasSearchText() const;

    // From the caret on, round past the end (or the start) once; false when nowhere found.
    bool findNext();
    bool findPrevious();
    // Replaces the match that is selected, then finds the next one.
    void replace();
    // Every match at once, as one step of undo; the count is said in the bar.
    int replaceAll();

    QString status() const;

Q_SIGNALS:
    void searchTextChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool find(bool backward);
    bool selectionMatches() const;
    void say(const QString& message);
    void closeBar();

    QPlainTextEdit& box_;
    QLineEdit* find_ = nullptr;
    QLineEdit* replacement_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace pkp
