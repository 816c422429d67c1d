// The end of the desktop session, and the page it kept offered back at the next opening.
#include "main_window.h"

#include "app_messages.h"
#include "page_draft.h"
#include "page_editor.h"
#include "prompter.h"
#include "session_end.h"
#include "text.h"

#include <QFile>

namespace pkp {

namespace {

// The row of the page the draft belongs to; 0 (a new page) when it is gone or was never saved.
int draftRow(const PageList& pages, const QString& fileName)
{
    for (int i = 1; !fileName.isEmpty() && i < pages.count(); ++i) {
        if (pages.row(i).fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

} // namespace

void MainWindow::endSession(SessionEnd& session)
{
    // Leave to ask is sought before any box appears.
    if (session.allowsInteraction()) {
        const bool stay = (editor_ && !editor_->queryClose()) || !commitMainPage();
        if (stay)
            session.cancel();
        session.release();
        return;
    }
    keepEditorDraft();
    SilentPrompter silent;
    commitMainPage(silent);
}

void MainWindow::keepEditorDraft()
{
    if (!editor_ || !editor_->hasUnsavedChanges() || !projectOpen())
        return;
    // Nothing can be shown now; a draft that cannot be written is lost with the session.
    draftKept_ = writeDraft(draftPathFor(database_.path()), editor_->draft()).ok();
}

void MainWindow::dropKeptDraft()
{
    // The session went on (a checkpoint, not a logout) and the user closed the page.
    if (draftKept_)
        QFile::remove(draftPathFor(database_.path()));
    draftKept_ = false;
}

void MainWindow::offerDraft()
{
    const QString path = draftPathFor(database_.path());
    // A file that cannot be read as a draft is left as it is: nothing is removed unread.
    const std::optional<PageDraft> draft = readDraft(path);
    if (!draft)
        return;
    services_.prompter.showWarning(text(msg::kDraftFound));
    const Answer answer = services_.prompter.askYesNo(text(msg::kAskResumeDraft));
    if (answer == AnswerNone)
        return; // no box could be shown: offered again at the next opening
    QFile::remove(path);
    if (answer != AnswerYes)
        return;
    pages_.select(draftRow(pages_, draft->fileName));
    openPageEditor(&*draft);
}

} // namespace pkp
