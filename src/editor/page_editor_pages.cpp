// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the edited page through the page session, and reading it back.
#include "page_editor.h"

#include "page_session.h"
#include "page_text.h"
#include "page_text_box.h"
#include "prompter.h"
#include "ui_metrics.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace pkp {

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
    // Only a starting value, replaced in the block below; the block ends the busy cursor before
    // any warning is shown.
    Result<PageDraft> saved = failure(QString());
    {
        BusyCursor busy;
        saved = asNew ? context_.session.saveAsNew(draft()) : context_.session.save(draft());
    }
    if (!saved) {
        // An empty error fails without a message; either way the saved state stays as it was, so
        // the page still counts as unsaved.
        if (!saved.error().isEmpty())
            warn(saved.error());
        return false;
    }
    showSaved(*saved);
    return true;
}

void PageEditor::showSaved(const PageDraft& saved)
{
    title_->setText(saved.title);
    // Read back from the box, which may alter what it is given, so that hasUnsavedChanges compares
    // like with like.
    savedTitle_ = title_->text();
    savedText_ = saved.text;
    savedColor_ = saved.color;
    setWindowTitle(context_.mainCaption + QStringLiteral(" / ") + saved.title);
    // Comes last because setText above can trigger changeTest while the saved values are still
    // old, which would turn Save on.
    save_->setEnabled(false);
}

void PageEditor::loadPageContent()
{
    showLoadedPage();
}

PageDraft PageEditor::showLoadedPage()
{
    BusyCursor busy;
    const PageDraft page = context_.session.load();
    title_->setText(page.title);
    savedTitle_ = title_->text();
    text_->setPlainText(page.text);
    savedText_ = boxText(*text_);
    return page;
}

} // namespace pkp
