// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commit.h"
#include "kept_page.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace pkp {

class PageList;
class Prompter;
class ProjectDatabase;

// The checks of the page list commands, told through the prompter; each is true when the
// command may go on.

// Edit > add: a project is loaded; row 0 is then selected for the editor.
bool selectNewPage(PageList& pages, Prompter& prompter);
// Edit > update: a page (not row 0) is selected.
bool checkPageToUpdate(const PageList& pages, Prompter& prompter);
// Edit > delete: a page (not row 0) is selected and the user said Yes.
bool confirmPageDeletion(const PageList& pages, Prompter& prompter);
// ↑ (`step` -1) and ↓ (+1): swaps the selected page with its neighbour and keeps it selected.
bool moveSelectedPage(PageList& pages, int step, Prompter& prompter);

// Whether the editor may open on the selected row: a project is open, a row is selected and
// its file can be shown (a kept draft is shown instead of the file); a refusal is told.
bool mayOpenEditor(const ProjectDatabase& database, const PageList& pages, bool withDraft,
                   Prompter& prompter);

// Which page commands the selected row allows.
struct PageCommandStates {
    bool update = false;
    bool remove = false;
};
PageCommandStates pageCommandsFor(int selectedRow);

// The main window's state from its three boxes and its two menus' marks.
MainPageState mainPageState(const KeptFields& typed, int color, int editLinkPosition);
KeptFields fieldsOf(const MainPageState& state);
KeptFields fieldsOf(const MainRecord& record);

// What a key pressed on the page list runs: Delete deletes, Enter adds on row 0 and updates
// on a page (and does nothing without a selection); other keys are not the list's.
enum class PageListKey { Other, Delete, Add, Update, Nothing };
PageListKey pageListKey(int key, int selectedRow);

// The warnings a commit that was accepted leaves to show: what could not be stored or written.
QStringList commitWarnings(const CommitResult& result);
// Tells the commit's refusal or its warnings. True when the commit was accepted.
bool reportCommit(const CommitResult& result, Prompter& prompter);

// How a click on entry `number` of the alignment menu marks it; numbers of 10 and more
// (loading's way) only set the mark, they never commit.
struct LinkPositionClick {
    int entry = 0;
    bool commits = false;
};
LinkPositionClick linkPositionClick(int number);

} // namespace pkp
