// The end of the desktop session, and the page it kept offered back at the next opening.
#include "main_window.h"

#include "app_messages.h"
#include "kept_page.h"
#include "page_editor.h"
#include "prompter.h"
#include "session_end.h"
#include "text.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include <functional>

namespace pkp {

namespace {

// Tells when the application is asked to quit, before any window is closed for it.
class QuitWatch : public QObject {
public:
    QuitWatch(QObject* parent, std::function<void()> onQuit)
        : QObject(parent), onQuit_(std::move(onQuit))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit)
            onQuit_();
        return false;
    }

private:
    std::function<void()> onQuit_;
};

// The row of the kept page; 0 (a new page) when it is gone or was never saved.
int keptRow(const PageList& pages, const QString& fileName)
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
        sessionEnded_ = stay ? SessionEnded::No : SessionEnded::Answered;
        return;
    }
    keepEditorDraft();
    SilentPrompter silent;
    commitMainPage(silent);
    keepUnstoredFields();
    sessionEnded_ = SessionEnded::Unasked;
}

void MainWindow::watchForSessionQuit()
{
    // The session manager ends the program by asking the application to quit, which closes
    // every window as a user would; the filter runs first, so those closes know why.
    auto* watch = new QuitWatch(this, [this] {
        if (sessionEnded_ != SessionEnded::No)
            quitWithTheSession();
    });
    qApp->installEventFilter(watch);
}

void MainWindow::quitWithTheSession()
{
    quitting_ = true;
    if (!editor_)
        return;
    if (sessionEnded_ == SessionEnded::Unasked)
        keepEditorDraft(); // what was typed since the session end, too
    // Asked already, or nothing may be asked: the editor closes without asking again.
    editor_->done(QDialog::Rejected);
}

void MainWindow::keepEditorDraft()
{
    if (!editor_ || !editor_->hasUnsavedChanges() || !projectOpen())
        return;
    const int row = pages_.selectedRow();
    const KeptPage kept{row > 0 ? pages_.row(row).fileName : QString(), editor_->draft()};
    // Nothing can be shown now; a page that cannot be kept is lost with the session.
    draftKept_ = writeKeptPage(keptPagePathFor(database_.path()), kept).ok();
}

void MainWindow::dropKeptDraft()
{
    // The session went on (a checkpoint, not a logout) and the user closed the page.
    if (draftKept_)
        QFile::remove(keptPagePathFor(database_.path()));
    draftKept_ = false;
}

void MainWindow::offerDraft()
{
    const QString path = keptPagePathFor(database_.path());
    // A file that cannot be read as a kept page is left as it is: nothing is removed unread.
    const std::optional<KeptPage> kept = readKeptPage(path);
    if (!kept)
        return;
    services_.prompter.showWarning(text(msg::kDraftFound));
    const Answer answer = services_.prompter.askYesNo(text(msg::kAskResumeDraft));
    if (answer == AnswerNone)
        return; // no box could be shown: offered again at the next opening
    if (answer != AnswerYes) {
        QFile::remove(path);
        return;
    }
    // Kept until the user decides in the editor, so a crash meanwhile loses nothing.
    draftKept_ = true;
    pages_.select(keptRow(pages_, kept->fileName));
    openPageEditor(&kept->page);
}

KeptFields MainWindow::typedFields() const
{
    return {txtMainTitle_->text(), txtBackName_->text(), txtBackUrl_->text()};
}

void MainWindow::keepUnstoredFields()
{
    if (!projectOpen())
        return;
    const KeptFields typed = typedFields();
    const Result<MainRecord> stored = database_.readMainRecord();
    if (stored && KeptFields{stored->mainTitle, stored->backName, stored->backUrl} == typed)
        return;
    // Nothing can be shown now; fields that cannot be kept are lost with the session.
    const QString path = keptFieldsPathFor(database_.path());
    if (writeKeptFields(path, typed))
        fieldsKeptAt_ = path;
}

void MainWindow::dropKeptFields()
{
    // The session went on and a later commit stored the fields.
    if (!fieldsKeptAt_.isEmpty())
        QFile::remove(fieldsKeptAt_);
    fieldsKeptAt_.clear();
}

void MainWindow::offerFields()
{
    const QString path = keptFieldsPathFor(database_.path());
    // A file that cannot be read as kept fields is left as it is: nothing is removed unread.
    const std::optional<KeptFields> kept = readKeptFields(path);
    if (!kept)
        return;
    if (*kept == typedFields()) {
        QFile::remove(path); // the project holds them already: nothing to offer
        return;
    }
    const std::pair<QLineEdit*, const QString*> boxes[] = {{txtMainTitle_, &kept->mainTitle},
                                                           {txtBackName_, &kept->backName},
                                                           {txtBackUrl_, &kept->backUrl}};
    const Answer answer = services_.prompter.askYesNo(text(msg::kAskResumeFields));
    if (answer == AnswerNone)
        return; // no box could be shown: offered again at the next opening
    QFile::remove(path);
    if (answer != AnswerYes)
        return;
    // Back in the boxes unsaved: they reach the project only through the next commit.
    for (const auto& [box, value] : boxes)
        box->setText(*value);
}

} // namespace pkp
