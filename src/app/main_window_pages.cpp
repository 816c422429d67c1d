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

void MainWindow::syncPageSelection(int row)
{
    if (row < 0)
        return;
    const PageCommandStates states = pageCommandsFor(row);
    mnuAdd_->setEnabled(true);
    mnuUpdate_->setEnabled(states.update);
    mnuDelete_->setEnabled(states.remove);
}

void MainWindow::openPageEditor(const PageDraft* draft, int caretLine)
{
    if (!mayOpenEditor(database_, pages_, draft != nullptr, services_.prompter))
        return;
    hide();
    {
        PageSession session(pages_, database_);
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
        editor.setWindowTitle(windowTitle() + QStringLiteral(" / ") +
                              pages_.row(pages_.selectedRow()).title);
        if (draft)
            editor.restoreDraft(*draft);
        if (caretLine > 0)
            editor.placeCaretOnLine(caretLine);
        editor_ = &editor;
        services_.windowRunner().run(editor);
        editor_ = nullptr;
        // Still shown: the program is quitting at the session's end, which committed already.
        if (editor.isVisible())
            return;
    }
    if (!recovery_.editorClosed())
        return;
    show();
    commitMainPage();
}

void MainWindow::addCommand()
{
    if (!selectNewPage(pages_, services_.prompter))
        return;
    syncPageSelection(0);
    openPageEditor();
}

void MainWindow::updateCommand()
{
    if (!checkPageToUpdate(pages_, services_.prompter))
        return;
    syncPageSelection(pages_.selectedRow());
    openPageEditor();
}

void MainWindow::deleteCommand()
{
    if (!confirmPageDeletion(pages_, services_.prompter))
        return;
    const Result<CommitResult> deleted =
        deletePageIntoBin(database_, pages_, pages_.selectedRow(),
                          [this](const auto& alongside) { return runCommit(alongside); });
    if (deleted)
        showCommitResult(*deleted, services_.prompter);
    else if (!deleted.error().isEmpty())
        services_.prompter.showWarning(deleted.error());
}

void MainWindow::deletedPagesCommand()
{
    BinDialog bin(
        {database_, pages_, services_.prompter,
         [this](const auto& alongside) { return runCommit(alongside); },
         [this](const CommitResult& result) { showCommitResult(result, services_.prompter); }},
        this);
    services_.windowRunner().run(bin);
}

void MainWindow::moveUpCommand()
{
    if (moveSelectedPage(pages_, -1, services_.prompter))
        commitMainPage();
}

void MainWindow::moveDownCommand()
{
    if (moveSelectedPage(pages_, +1, services_.prompter))
        commitMainPage();
}

} // namespace pkp
