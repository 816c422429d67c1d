// The page list commands of the main window and the hand-over to the page editor.
#include "main_window.h"

#include "app_messages.h"
#include "bin_dialog.h"
#include "commit.h"
#include "page_bin.h"
#include "page_editor.h"
#include "page_file.h"
#include "page_session.h"
#include "prompter.h"
#include "text.h"
#include "window_runner.h"

#include <QAction>

namespace pkp {

WindowRunner& AppServices::windowRunner() const
{
    return windows ? *windows : modalWindows();
}

void MainWindow::syncPageSelection(int row)
{
    if (row < 0)
        return;
    mnuAdd_->setEnabled(true);
    mnuUpdate_->setEnabled(row > 0);
    mnuDelete_->setEnabled(row > 0);
}

void MainWindow::openPageEditor(const PageDraft* draft)
{
    const int row = pages_.selectedRow();
    if (row < 0 || !projectOpen())
        return;
    // A kept draft is shown instead of the file, and saving it replaces the link.
    if (const Result<void> showable = checkPageFileShowable(database_, pages_.row(row).fileName);
        !showable && !draft) {
        services_.prompter.showWarning(showable.error());
        return;
    }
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
        editor.setWindowTitle(windowTitle() + QStringLiteral(" / ") + pages_.row(row).title);
        if (draft)
            editor.restoreDraft(*draft);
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
    if (pages_.isEmpty()) {
        services_.prompter.showWarning(text(msg::kNoPages));
        return;
    }
    pages_.select(0);
    syncPageSelection(0);
    openPageEditor();
}

void MainWindow::updateCommand()
{
    const int row = pages_.selectedRow();
    if (row < 1) {
        services_.prompter.showWarning(text(msg::kSelectToUpdate));
        return;
    }
    syncPageSelection(row);
    openPageEditor();
}

void MainWindow::deleteCommand()
{
    const int row = pages_.selectedRow();
    if (row < 0) {
        services_.prompter.showWarning(text(msg::kSelectToDelete));
        return;
    }
    if (row == 0) {
        services_.prompter.showWarning(text(msg::kCannotDeleteNew));
        return;
    }
    if (services_.prompter.askYesNo(text(msg::kAskDelete)) != AnswerYes)
        return;
    const Result<CommitResult> deleted = deletePageIntoBin(
        database_, pages_, row, [this](const auto& alongside) { return runCommit(alongside); });
    if (deleted)
        showCommitResult(*deleted, services_.prompter);
    else if (!deleted.error().isEmpty())
        services_.prompter.showWarning(deleted.error());
}

void MainWindow::deletedPagesCommand()
{
    BinDialog bin({database_, pages_, services_.prompter,
                   [this](const auto& alongside) { return runCommit(alongside); },
                   [this](const CommitResult& result) {
                       showCommitResult(result, services_.prompter);
                   }},
                  this);
    services_.windowRunner().run(bin);
}

void MainWindow::moveSelectedPage(int step)
{
    const int row = pages_.selectedRow();
    if (row < 1) {
        services_.prompter.showWarning(text(msg::kSelectToMove));
        return;
    }
    if (step < 0 && row == 1) {
        services_.prompter.showWarning(text(msg::kCannotMoveUp));
        return;
    }
    if (step > 0 && row + 1 == pages_.count()) {
        services_.prompter.showWarning(text(msg::kCannotMoveDown));
        return;
    }
    pages_.swapRows(row, row + step);
    pages_.select(row + step);
    commitMainPage();
}

void MainWindow::moveUpCommand()
{
    moveSelectedPage(-1);
}

void MainWindow::moveDownCommand()
{
    moveSelectedPage(+1);
}

} // namespace pkp
