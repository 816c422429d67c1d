// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_commands.h"

#include "commit.h"
#include "page_list.h"
#include "page_session.h"
#include "project_database.h"
#include "project_opening.h"
#include "prompter.h"
#include "site_messages.h"
#include "text.h"

namespace pkp {

namespace {

// Decides whether a page command may go on and turns the window's state into the values other code
// needs. Row 0 is the new-page entry and -1 means nothing is selected, so the checks on pages ask
// for row 1 or more. A failed check usually returns through refuse, which shows the warning and
// yields false in one expression. The rest are conversions that leave the list alone: fields to
// and from the window's state, keys to commands, a commit's outcome to warnings.
bool refuse(Prompter& prompter, const QString& warning)
{
    prompter.showWarning(warning);
    return false;
}

bool refuse(Prompter& prompter, const char* warning)
{
    return refuse(prompter, text(warning));
}

} // namespace

bool selectNewPage(PageList& pages, Prompter& prompter)
{
    if (pages.isEmpty())
        return refuse(prompter, msg::kNoPages);
    pages.select(0);
    return true;
}

bool checkPageToUpdate(const PageList& pages, Prompter& prompter)
{
    return pages.selectedRow() >= 1 || refuse(prompter, msg::kSelectToUpdate);
}

bool confirmPageDeletion(const PageList& pages, Prompter& prompter)
{
    const int row = pages.selectedRow();
    if (row < 0)
        return refuse(prompter, msg::kSelectToDelete);
    if (row == 0)
        return refuse(prompter, msg::kCannotDeleteNew);
    return prompter.askYesNo(text(msg::kAskDelete)) == AnswerYes;
}

bool moveSelectedPage(PageList& pages, int step, Prompter& prompter)
{
    const int row = pages.selectedRow();
    if (row < 1)
        return refuse(prompter, msg::kSelectToMove);
    // Moving row 1 up would swap a page into row 0, the place of the new-page entry.
    if (step < 0 && row == 1)
        return refuse(prompter, msg::kCannotMoveUp);
    // With three pages count() is 4, so row 3 is the last and 3 + 1 == 4 refuses the move.
    if (step > 0 && row + 1 == pages.count())
        return refuse(prompter, msg::kCannotMoveDown);
    pages.swapRows(row, row + step);
    // swapRows leaves the selected row number alone, so the selection has to follow the page to
    // its new row.
    pages.select(row + step);
    return true;
}

bool mayOpenEditor(const ProjectDatabase& database, const PageList& pages, bool withDraft,
                   Prompter& prompter)
{
    const int row = pages.selectedRow();
    // These two cases end without a warning.
    if (row < 0 || !database.isOpen())
        return false;
    // A kept draft is shown instead of the file, and saving it replaces the link.
    const Result<void> showable = checkPageFileShowable(database, pages.row(row).fileName);
    return showable || withDraft || refuse(prompter, showable.error());
}

PageCommandStates pageCommandsFor(int selectedRow)
{
    return {selectedRow > 0, selectedRow > 0};
}

MainPageState mainPageState(const KeptFields& typed, int color, int editLinkPosition)
{
    MainPageState state;
    state.mainTitle = typed.mainTitle;
    state.backName = typed.backName;
    state.backUrl = typed.backUrl;
    state.color = color;
    state.editLinkPosition = editLinkPosition;
    return state; // the pages are taken from the list itself, never copied
}

KeptFields fieldsOf(const MainPageState& state)
{
    return {state.mainTitle, state.backName, state.backUrl};
}

KeptFields fieldsOf(const MainRecord& record)
{
    return {record.mainTitle, record.backName, record.backUrl};
}

PageListKey pageListKey(int key, int selectedRow)
{
    // Delete is reported whatever the selection; confirmPageDeletion holds the refusals for row 0
    // and for no row.
    if (key == Qt::Key_Delete)
        return PageListKey::Delete;
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return PageListKey::Other;
    if (selectedRow == 0)
        return PageListKey::Add;
    return selectedRow > 0 ? PageListKey::Update : PageListKey::Nothing;
}

QStringList commitWarnings(const CommitResult& result)
{
    QStringList warnings;
    if (!result.stored)
        warnings << text(msg::kStoreFailedLead) + result.stored.error() + QLatin1Char(')');
    if (!result.indexed)
        warnings << text(msg::kIndexFailedLead) + result.indexed.error() + QLatin1Char(')');
    return warnings;
}

bool reportCommit(const CommitResult& result, Prompter& prompter)
{
    // Only a refusal gives false. A commit that was accepted but not stored or not indexed shows
    // its warnings and still gives true.
    if (!result.accepted())
        return refuse(prompter, result.refusal);
    for (const QString& warning : commitWarnings(result))
        prompter.showWarning(warning);
    return true;
}

LinkPositionClick linkPositionClick(int number)
{
    // Entry 3 gives {3, true}, while 13 gives {3, false}: the same mark, but no commit.
    return {number > 9 ? number - 10 : number, number < 10};
}

} // namespace pkp
