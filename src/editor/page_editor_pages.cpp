// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the edited page through the page session, and reading it back.
#include "page_editor.h"

#include "page_session.h"
#include "page_text.h"
#include "page_text_box.h"
#include "prompter.h"
#include "ui_metrics.h"

#include <QAbstractUndoItem>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

namespace pkp {

namespace {

// The title and colour that a step of the page text's undo changes along with the text.
class TitleAndColorStep : public QAbstractUndoItem {
public:
    using Show = std::function<void(const QString&, int)>;
    // Holds copies of both drafts, since the step stays in the undo history long after
    // putBackVersion has returned.
    TitleAndColorStep(Show show, const PageDraft& before, const PageDraft& after)
        : show_(std::move(show)), before_(before), after_(after)
    {
    }
    // Only title and colour are shown here; the document takes back the text itself, as part of
    // the same edit block.
    void undo() override { show_(before_.title, before_.color); }
    void redo() override { show_(after_.title, after_.color); }

private:
    Show show_;
    PageDraft before_;
    PageDraft after_;
};

} // namespace

PageDraft PageEditor::draft() const
{
    return {title_->text(), boxText(*text_), colorMenu_.colorChoice()};
}

bool PageEditor::savePage()
{
    return saveDraft(false);
}

bool PageEditor::saveDraft(bool asNew)
{
    // A placeholder that lets the result outlive the inner block, which ends the busy cursor
    // before a warning can open.
    Result<PageDraft> saved = failure(QString());
    {
        BusyCursor busy;
        saved = asNew ? context_.session.saveAsNew(draft()) : context_.session.save(draft());
    }
    if (!saved) {
        // A failure with an empty text is not announced, but still returns false, so queryClose
        // keeps the page open.
        if (!saved.error().isEmpty())
            warn(saved.error());
        return false;
    }
    showSaved(*saved);
    return true;
}

void PageEditor::showSaved(const PageDraft& saved)
{
    // This can set off changeTest against the old saved title and turn Save on, so Save is turned
    // off last. The text box is not rewritten, which keeps its caret and undo history.
    title_->setText(saved.title);
    savedTitle_ = title_->text();
    savedText_ = saved.text;
    savedColor_ = saved.color;
    setWindowTitle(context_.mainCaption + QStringLiteral(" / ") + saved.title);
    save_->setEnabled(false);
}

void PageEditor::putBackVersion(const PageDraft& version)
{
    const PageDraft before = draft();
    QTextDocument* document = text_->document();
    QTextCursor all(document);
    all.beginEditBlock();
    // Inside the edit block, so one Ctrl+Z takes back text, title and colour together.
    document->appendUndoItem(new TitleAndColorStep(
        [this](const QString& title, int color) { showTitleAndColor(title, color); }, before,
        version));
    all.select(QTextCursor::Document);
    // Replaced through a cursor, because setPlainText would clear the undo history.
    all.insertText(version.text);
    all.endEditBlock();
    // Appending the step does not run it, so the new title and colour are shown here.
    showTitleAndColor(version.title, version.color);
    // Ctrl+Z right after goes to the page text, which holds the step.
    text_->setFocus();
}

void PageEditor::showTitleAndColor(const QString& title, int color)
{
    title_->setText(title);
    colorMenu_.setColorChoice(color);
    // Called outright because an unchanged title sends no signal, and a new colour alone would go
    // unnoticed.
    changeTest();
}

void PageEditor::loadPageContent()
{
    showLoadedPage();
}

// Leaves the colour to the caller, which can take it from the returned page.
PageDraft PageEditor::showLoadedPage()
{
    BusyCursor busy;
    const PageDraft page = context_.session.load();
    title_->setText(page.title);
    savedTitle_ = title_->text();
    text_->setPlainText(page.text);
    // Read back from the box, in the form hasUnsavedChanges compares, so a text the box alters on
    // loading does not count as edited.
    savedText_ = boxText(*text_);
    return page;
}

} // namespace pkp
