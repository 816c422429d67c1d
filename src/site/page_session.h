// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history_tables.h"
#include "page_draft.h"
#include "page_history.h"
#include "project_types.h"
#include "result.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace pkp {

class PageList;
class ProjectDatabase;

// One page of the open project in the editor: the selected row of the page list is the page
// (row 0 a new one). Saving writes its file beside the project file, puts title and colour
// back into the row and, for a new page, moves it to row 1 and raises HtmlCounter at once.
// Nothing reaches t_Body or index.htm: the main window commits when the editor closes.
//
// Once saved here, a page's file holds its newest recorded version: each save records the
// text it wrote at the next turn of the event loop, so the save after it, replacing a text
// already recorded, commits nothing before it writes.
class PageSession {
public:
    PageSession(PageList& pages, ProjectDatabase& database);
    ~PageSession();
    PageSession(const PageSession&) = delete;
    PageSession& operator=(const PageSession&) = delete;

    // The selected row's page, its text read from its file; row 0 (selected when no row is)
    // gives an empty page of scheme 1.
    PageDraft load();
    // Checks the draft and saves it; its value is the page as saved (the title trimmed).
    // Fails with the warning to show, or with an empty text when no row is selected.
    Result<PageDraft> save(const PageDraft& draft);
    // The same draft saved as a new page, whichever row it came from.
    Result<PageDraft> saveAsNew(const PageDraft& draft);

    // The file of the page in the editor: the folder of the open project file and its name;
    // empty when there is none to show.
    QString folder() const;
    QString fileName() const;
    // The page list the session works on, for offering the site's pages.
    const PageList& pages() const { return pages_; }
    // The open project, for the settings the editor remembers in it.
    ProjectDatabase& database() { return database_; }

    // The earlier versions of the page in the editor, newest first, its saved text left out;
    // none for a new page.
    Result<std::vector<PageVersion>> versions();

    // The same as the list of earlier versions shows them: nothing of a text is read but its
    // size, and the one the saved text holds is read only when its size says it might be.
    Result<std::vector<VersionSummary>> versionSummaries();
    // One of them whole, for the editor; refused with the message that says why when its
    // text is larger than the editor takes.
    Result<PageVersion> versionToShow(std::int64_t id);

    // Records at once the text the last save left to the next turn of the event loop.
    Result<void> recordSavedVersion();
    // Where a failure of that record is told: the save itself had succeeded.
    void setRecordFailureReport(std::function<void(const QString&)> report);

private:
    Result<void> check(const PageDraft& draft) const;
    std::optional<int> newPageNumber(const MainRecord& record) const;
    std::vector<bool> numbersTakenFrom(int first) const;
    void recordSavedPage(const PageRow& row, std::optional<int> newNumber);
    Result<std::vector<std::int64_t>> recordReplaced(const QString& fileName,
                                                     const PageDraft& saving);
    void deferSavedVersion(const QString& fileName, const PageDraft& saved);
    void noteSaveEvent(const QString& fileName, const QString& title, bool added);
    std::optional<PageVersion> currentVersion(const QString& fileName) const;

    PageList& pages_;
    ProjectDatabase& database_;
    // The page as the editor last showed it (loaded or saved), the version a save replaces.
    QString shownFile_;
    PageVersion shown_;
    // The file as it was when shown: a different one was written by someone else since.
    PageFileStamp shownStamp_;
    QTimer deferredRecord_;
    std::function<void(const QString&)> reportRecordFailure_;
};

// Fails with the message to show when the page's file is a link out of the open project's
// folder: the editor never shows another file's text as the page's.
Result<void> checkPageFileShowable(const ProjectDatabase& database, const QString& fileName);

// Removes a deleted page's file from beside the open project file; a name out of the folder,
// or one that names the project file itself, is left alone.
Result<void> removePageFile(const ProjectDatabase& database, const QString& fileName);

} // namespace pkp
