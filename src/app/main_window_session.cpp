// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the desktop session: the window asks or keeps as its recovery decides.
#include "main_window.h"

#include "page_editor.h"
#include "prompter.h"
#include "session_end.h"

namespace pkp {

void MainWindow::endSession(SessionEnd& session)
{
    // Leave to ask is sought before any box appears.
    if (session.allowsInteraction()) {
        const bool stay = (editor_ && !editor_->queryClose()) || !commitMainPage();
        if (stay)
            session.cancel();
        session.release();
        site_.recovery().sessionEndAnswered(stay);
        return;
    }
    keepEditorDraft();
    commitUnasked();
    site_.recovery().sessionEndedUnasked();
}

void MainWindow::commitUnasked()
{
    SilentPrompter silent;
    commitMainPage(silent);
    site_.recovery().keepFields(typedFields());
}

void MainWindow::quitWithTheSession()
{
    if (!editor_)
        return;
    if (site_.recovery().closingUnasked())
        keepEditorDraft(); // what was typed since the session end, too
    // Asked already, or nothing may be asked: the editor closes without asking again.
    editor_->done(QDialog::Rejected);
}

void MainWindow::keepEditorDraft()
{
    if (editor_ && editor_->hasUnsavedChanges())
        site_.keepDraft(editor_->draft());
}

} // namespace pkp
