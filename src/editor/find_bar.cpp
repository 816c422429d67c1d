// SPDX-License-Identifier: GPL-3.0-or-later
#include "find_bar.h"

#include "editor_messages.h"
#include "text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

namespace pkp {

namespace {

// Puts a search and replace panel over a QPlainTextEdit it only borrows, and works through that
// box's own cursor. A hit is stored nowhere but in the box's selection: find moves the selection,
// and replace later compares it with the search field to decide whether it may overwrite it.
// Buttons and Enter in the fields lead to the same methods, and results are reported through say,
// which keeps the status label and its accessible description in step.
QLineEdit* addField(QGridLayout* grid, int row, const char* objectName, const char* caption)
{
    auto* field = new QLineEdit;
    field->setObjectName(QLatin1String(objectName));
    field->setAccessibleName(text(caption));
    auto* label = new QLabel(text(caption));
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

QPushButton* addButton(QGridLayout* grid, int row, int column, const char* objectName,
                       const char* caption)
{
    auto* button = new QPushButton(text(caption));
    button->setObjectName(QLatin1String(objectName));
    button->setAccessibleName(text(caption));
    // In the editor's window a default button would take every Enter typed into the title.
    button->setAutoDefault(false);
    grid->addWidget(button, row, column);
    return button;
}

} // namespace

FindBar::FindBar(QPlainTextEdit& box, QWidget* parent) : QWidget(parent), box_(box)
{
    setObjectName(QStringLiteral("findBar"));
    // The layout is installed on the bar from the start, so each addWidget also makes the bar the
    // owner of widgets that were created without a parent.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 4);
    find_ = addField(grid, 0, "txt_Find", msg::kFindBoxName);
    replacement_ = addField(grid, 1, "txt_Replace", msg::kReplaceBoxName);
    matchCase_ = new QCheckBox(text(msg::kMatchCase));
    matchCase_->setObjectName(QStringLiteral("chk_MatchCase"));
    matchCase_->setAccessibleName(text(msg::kMatchCase));
    grid->addWidget(matchCase_, 0, 2);
    connect(addButton(grid, 0, 3, "cmd_FindNext", msg::kFindNextButton), &QPushButton::clicked,
            this, &FindBar::findNext);
    connect(addButton(grid, 1, 3, "cmd_Replace", msg::kReplaceButton), &QPushButton::clicked, this,
            &FindBar::replace);
    connect(addButton(grid, 1, 4, "cmd_ReplaceAll", msg::kReplaceAllButton), &QPushButton::clicked,
            this, &FindBar::replaceAll);
    connect(addButton(grid, 0, 4, "cmd_CloseFind", msg::kCloseFindButton), &QPushButton::clicked,
            this, &FindBar::closeBar);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("lbl_FindStatus"));
    status_->setAccessibleName(text(msg::kFindStatusName));
    grid->addWidget(status_, 1, 2);
    grid->setColumnStretch(1, 1);

    // An old result speaks of another search text, so it is cleared before listeners hear of the
    // change. This also runs when open puts a different selection into the field.
    connect(find_, &QLineEdit::textChanged, this, [this] {
        say(QString());
        Q_EMIT searchTextChanged();
    });
    connect(find_, &QLineEdit::returnPressed, this, &FindBar::findNext);
    connect(replacement_, &QLineEdit::returnPressed, this, &FindBar::replace);
    // An explicit hide keeps the bar from appearing together with its parent; it stays away until
    // open is called.
    hide();
}

void FindBar::open(bool forReplace)
{
    // selectedText gives U+2029 where a line ends, so a selection across lines is refused and the
    // previous search text stays.
    const QString selected = box_.textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        find_->setText(selected);
    show();
    QLineEdit* field = forReplace && !find_->text().isEmpty() ? replacement_ : find_;
    field->setFocus();
    field->selectAll();
}

bool FindBar::hasSearchText() const
{
    return !find_->text().isEmpty();
}

QString FindBar::status() const
{
    return status_->text();
}

bool FindBar::findNext()
{
    return find(false);
}

bool FindBar::findPrevious()
{
    return find(true);
}

bool FindBar::find(bool backward)
{
    const QString wanted = find_->text();
    if (wanted.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (backward)
        flags |= QTextDocument::FindBackward;
    if (matchCase_->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    // The box searches from its cursor and selects the hit, so repeated calls move on from match
    // to match.
    if (box_.find(wanted, flags)) {
        say(QString());
        return true;
    }
    // Round once past the end (or the start), then back where the caret was if still nothing.
    const QTextCursor before = box_.textCursor();
    // With "cat dog", the caret at 5 and "cat" wanted, the first search fails; this one starts at
    // 0, selects 0 to 3 and reports the wrap. A lone match that is already selected is found again
    // in the same way.
    QTextCursor edge = before;
    edge.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    box_.setTextCursor(edge);
    if (box_.find(wanted, flags)) {
        say(text(backward ? msg::kWrappedToEnd : msg::kWrappedToStart));
        return true;
    }
    box_.setTextCursor(before);
    say(text(msg::kNotFound).arg(wanted));
    return false;
}

bool FindBar::selectionMatches() const
{
    const QString selected = box_.textCursor().selectedText();
    const Qt::CaseSensitivity cs =
        matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The selection must equal the whole search text under the current case rule: "Cat" passes for
    // "cat" only while the case box is unchecked.
    return !selected.isEmpty() && selected.compare(find_->text(), cs) == 0;
}

void FindBar::replace()
{
    if (find_->text().isEmpty())
        return;
    if (selectionMatches())
        box_.textCursor().insertText(replacement_->text());
    // When the selection was no match, nothing has been replaced and this call merely selects the
    // first candidate, so the user sees a match before it is overwritten.
    findNext();
}

int FindBar::replaceAll()
{
    const QString wanted = find_->text();
    if (wanted.isEmpty())
        return 0;
    QTextDocument::FindFlags flags;
    if (matchCase_->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    QTextDocument* document = box_.document();
    QTextCursor step(document);
    // This cursor edits nothing itself. It opens an edit block on the document that takes in the
    // changes made through the other cursors, so no return may come between begin and end.
    step.beginEditBlock();
    int count = 0;
    // Each search starts behind the last replacement, so a replacement holding the text is
    // not found again.
    for (QTextCursor found = document->find(wanted, 0, flags); !found.isNull();
         found = document->find(wanted, found, flags)) {
        // Replacing "a" with "aa" in "aba": the hit at 0 leaves the cursor at 2, the next hit is
        // at 3, and the loop ends with "aabaa" and a count of 2.
        found.insertText(replacement_->text());
        ++count;
    }
    step.endEditBlock();
    say(count == 0 ? text(msg::kNotFound).arg(wanted) : text(msg::kReplacedCount).arg(count));
    return count;
}

void FindBar::say(const QString& message)
{
    status_->setText(message);
    // The name stays 検索の結果, so the result goes out as the description; setting it tells
    // the accessibility bus of the change.
    status_->setAccessibleDescription(message);
}

// The fields keep their contents, so findNext and findPrevious still work while the bar is hidden.
void FindBar::closeBar()
{
    hide();
    box_.setFocus();
}

// Keys the focused field does not use come up to here. Accepting Escape stops it from travelling
// on to the parent.
void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        closeBar();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace pkp
