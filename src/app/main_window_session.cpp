// The end of the desktop session: the window asks or keeps as its recovery decides.
#include "main_window.h"

#include "page_editor.h"
#include "prompter.h"
#include "session_end.h"

#include <QApplication>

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

} // namespace

void MainWindow::endSession(SessionEnd& session)
{
    // Leave to ask is sought before any box appears.
    if (session.allowsInteraction()) {
        const bool stay = (editor_ && !editor_->queryClose()) || !commitMainPage();
        if (stay)
            session.cancel();
        session.release();
        recovery_.sessionEndAnswered(stay);
        return;
    }
    keepEditorDraft();
    commitUnasked();
    recovery_.sessionEndedUnasked();
}

void MainWindow::commitUnasked()
{
    SilentPrompter silent;
    commitMainPage(silent);
    recovery_.keepFields(typedFields());
}

void MainWindow::watchForSessionQuit()
{
    // The session manager ends the program by asking the application to quit, which closes
    // every window as a user would; the filter runs first, so those closes know why.
    auto* watch = new QuitWatch(this, [this] {
        if (recovery_.quitRequested())
            quitWithTheSession();
    });
    qApp->installEventFilter(watch);
}

void MainWindow::quitWithTheSession()
{
    if (!editor_)
        return;
    if (recovery_.closingUnasked())
        keepEditorDraft(); // what was typed since the session end, too
    // Asked already, or nothing may be asked: the editor closes without asking again.
    editor_->done(QDialog::Rejected);
}

void MainWindow::keepEditorDraft()
{
    if (!editor_ || !editor_->hasUnsavedChanges())
        return;
    const int row = pages_.selectedRow();
    recovery_.keepDraft(row > 0 ? pages_.row(row).fileName : QString(), editor_->draft());
}

} // namespace pkp
