// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kept_page.h"

#include <QString>

#include <optional>

namespace pkp {

class PageList;
class Prompter;
class ProjectDatabase;

// What the program keeps when the desktop session ends without leave to ask (the editor's
// unsaved page, the main fields the project refused), and offers back at the next opening.
// It also follows how the session ended, so the quit that follows closes the windows as it says.
class Recovery {
public:
    explicit Recovery(ProjectDatabase& database);
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    // The session asked, and the user either stayed (`stays`) or let it end.
    void sessionEndAnswered(bool stays);
    // The session ended with nothing asked; what could not be stored is kept by then.
    void sessionEndedUnasked();
    // The application is asked to quit; true when that is the session's end going on.
    bool quitRequested();
    // Quitting after a session end: the windows close without asking again.
    bool quitting() const { return quitting_; }
    // Quitting after a session end that asked nothing: nothing may be asked, all is kept.
    bool closingUnasked() const { return quitting_ && ended_ == Ended::Unasked; }

    // Keeps the page of the editor on the selected row of `pages`; nothing can be shown now,
    // so a page that cannot be written is lost with the session.
    void keepDraft(const PageList& pages, const PageDraft& page);
    // Keeps the three fields as typed when the project holds other ones.
    void keepFields(const KeptFields& typed);
    // The editor closed; false when the window must not come back (the program is quitting).
    bool editorClosed();
    // A commit stored the fields: a copy kept while the session went on is no longer needed.
    void fieldsStored();

    // At the opening: asks about kept fields that differ from `shown`; the value is what goes
    // back into the boxes. A file that is no copy of fields is left as it is.
    std::optional<KeptFields> offerFields(Prompter& prompter, const KeptFields& shown);
    // At the opening: asks about a kept page; the value is the page to open in the editor, its
    // row selected in `pages` (row 0 when it is gone or was never saved). It stays kept until
    // the editor closes, so a crash meanwhile loses nothing.
    std::optional<KeptPage> offerDraft(Prompter& prompter, PageList& pages);

private:
    enum class Ended { No, Answered, Unasked };

    ProjectDatabase& database_;
    QString draftKeptAt_;  // where this run keeps the editor's page
    QString fieldsKeptAt_; // where this run keeps the three fields the project refused
    Ended ended_ = Ended::No;
    bool quitting_ = false;
};

// The row of a kept page in the list; 0 (a new page) when it is gone or was never saved.
int keptPageRow(const PageList& pages, const QString& fileName);

} // namespace pkp
