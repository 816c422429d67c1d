// SPDX-License-Identifier: GPL-3.0-or-later
// The page list commands of the main window and the hand-over to the page editor.
#include "main_window.h"

#include "bin_dialog.h"
#include "page_bin.h"
#include "page_commands.h"
#include "page_editor.h"
#include "page_session.h"
#include "prompter.h"

#include <QAction>

namespace pkp {

// Runs the page list's commands and hands the window over to the page editor. Adding and updating
// check the list, match the menu to the row and enter openPageEditor, which hides this window
// while the editor runs, then shows it again and commits. Deleting and the bin copy the boxes into
// the site first, because their commits go through the site and not through commitMainPage. A move
// commits when moveSelectedPage answers true.
void MainWindow::syncPageSelection(int row)
{
    // A negative row means no row: the menu entries keep the state they had.
    if (row < 0)
        return;
    const PageCommandStates states = pageCommandsFor(row);
    mnuAdd_->setEnabled(true);
    mnuUpdate_->setEnabled(states.update);
    mnuDelete_->setEnabled(states.remove);
}

void MainWindow::openPageEditor(const PageDraft* draft, int caretLine)
{
    if (!site_.mayOpenEditor(draft != nullptr, services_.prompter))
        return;
    hide();
    {
        // The editor holds a context built on this session, so both live in this block: the editor
        // goes first, then the session, and the recovery call and the commit below run after both
        // are gone.
        PageSession session = site_.pageSession();
        EditorContext context{session,
                              services_.prompter,
                              services_.chooser,
                              services_.launcher,
                              services_.documents(),
                              windowTitle(),
                              &services_.windowRunner(),
                              &services_.settings};
        PageEditor editor(context, this);
        // Closing the editor by its close box must not end the program while we are hidden.
        editor.setAttribute(Qt::WA_QuitOnClose, false);
        const PageList& pages = site_.pages();
        editor.setWindowTitle(windowTitle() + QStringLiteral(" / ") +
                              pages.row(pages.selectedRow()).title);
        if (draft)
            editor.restoreDraft(*draft);
        if (caretLine > 0)
            editor.placeCaretOnLine(caretLine);
        // Set just while the editor runs, so that the end of the desktop session can reach it; it
        // must be null again before the editor is destroyed.
        editor_ = &editor;
        services_.windowRunner().run(editor);
        editor_ = nullptr;
        // Still shown: the program is quitting at the session's end, which committed already.
        if (editor.isVisible())
            return;
    }
    // False leaves this window hidden and commits nothing.
    if (!site_.recovery().editorClosed())
        return;
    show();
    commitMainPage();
}

void MainWindow::addCommand()
{
    if (!selectNewPage(site_.pages(), services_.prompter))
        return;
    syncPageSelection(0);
    openPageEditor();
}

void MainWindow::updateCommand()
{
    if (!checkPageToUpdate(site_.pages(), services_.prompter))
        return;
    syncPageSelection(site_.pages().selectedRow());
    openPageEditor();
}

void MainWindow::deleteCommand()
{
    if (!confirmPageDeletion(site_.pages(), services_.prompter))
        return;
    site_.setFields(currentState());
    const Result<CommitResult> deleted = site_.deleteIntoBin(site_.pages().selectedRow());
    // A failure with an empty error text ends the command without a box.
    if (deleted)
        showCommitResult(*deleted, services_.prompter);
    else if (!deleted.error().isEmpty())
        services_.prompter.showWarning(deleted.error());
}

void MainWindow::deletedPagesCommand()
{
    // The bin's commits store the fields as the boxes hold them now.
    site_.setFields(currentState());
    BinDialog bin(
        {site_, services_.prompter,
         [this](const CommitResult& result) { showCommitResult(result, services_.prompter); }},
        this);
    services_.windowRunner().run(bin);
}

void MainWindow::moveUpCommand()
{
    if (moveSelectedPage(site_.pages(), -1, services_.prompter))
        commitMainPage();
}

void MainWindow::moveDownCommand()
{
    if (moveSelectedPage(site_.pages(), +1, services_.prompter))
        commitMainPage();
}

} // namespace pkp
