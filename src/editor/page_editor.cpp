// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_editor.h"

#include "browser.h"
#include "editor_messages.h"
#include "incoming_text.h"
#include "insertion_dialogs.h"
#include "page_session.h"
#include "page_text.h"
#include "page_text_box.h"
#include "picture_work.h"
#include "platform_messages.h"
#include "preview_pane.h"
#include "prompter.h"
#include "text.h"
#include "text_file.h"
#include "ui_metrics.h"
#include "widget_kit.h"
#include "window_runner.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace pkp {

namespace {

// The edit commands go to whichever of the two boxes has the focus.
template <typename Act>
void onFocusedBox(QWidget* focused, QLineEdit* title, QPlainTextEdit* text, Act act)
{
    if (focused == title)
        act(title);
    else if (focused == text)
        act(text);
}

} // namespace

PageEditor::PageEditor(const EditorContext& context, QWidget* parent)
    : QDialog(parent), context_(context), fileDialog_(context.chooser),
      pictureDialog_(context.chooser)
{
    setObjectName(QStringLiteral("frm_Edit"));
    setWindowTitle(text(msg::kAppName));
    // A window of its own, so the desktop lets it be resized and maximised like any other.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    installFontSubstitutions();

    // The menu bar sits above the client area, so the twip places are measured below it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(this);
    bar->setNativeMenuBar(false);
    layout->setMenuBar(bar);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));

    buildClient(client);
    buildPanes(layout, client);
    buildMenus(bar);
    breakLinesWithShiftEnter(*text_);
    layout->activate();
    resize(sizeHint()); // the form's own size, before the opener centres or shows it
    restoreWindowSize();
    centreOnFirstShow(this);

    connect(title_, &QLineEdit::textChanged, this, &PageEditor::changeTest);
    connect(text_, &QPlainTextEdit::textChanged, this, &PageEditor::changeTest);
    // A saved text the history could not take is told where the save itself would be.
    context_.session.setRecordFailureReport([this](const QString& message) { warn(message); });
    load();
}

PageEditor::~PageEditor()
{
    context_.session.setRecordFailureReport({});
}

void PageEditor::load()
{
    colorMenu_.setColorChoice(showLoadedPage().color);
    // A stored scheme out of range shows as 1; the page counts as unchanged all the same.
    savedColor_ = colorMenu_.colorChoice();
    save_->setEnabled(false);
}

void PageEditor::placeCaretOnLine(int line)
{
    QTextCursor cursor(text_->document());
    const QTextBlock block = text_->document()->findBlockByNumber(line - 1);
    if (block.isValid())
        cursor.setPosition(block.position());
    else
        cursor.movePosition(QTextCursor::End);
    text_->setTextCursor(cursor);
    text_->centerCursor();
    text_->setFocus();
}

bool PageEditor::hasUnsavedChanges() const
{
    return title_->text() != savedTitle_ || boxText(*text_) != savedText_ ||
           colorMenu_.colorChoice() != savedColor_;
}

void PageEditor::changeTest()
{
    preview_->schedule();
    // Only loading and saving turn Save off again, so once on there is nothing to compare.
    if (!save_->isEnabled() && hasUnsavedChanges())
        save_->setEnabled(true);
}

void PageEditor::chooseColor(int number)
{
    colorMenu_.setColorChoice(number);
    changeTest();
}

void PageEditor::saveAsNew()
{
    if (context_.prompter.askYesNo(text(msg::kSaveAsNew)) != AnswerYes)
        return;
    saveDraft(true);
}

bool PageEditor::queryClose()
{
    // Pictures still being copied go into the text before it is judged.
    pictureWork_->settle();
    if (!hasUnsavedChanges())
        return true;
    switch (context_.prompter.askYesNoCancel(text(msg::kSaveOnClose))) {
    case AnswerYes:
        return savePage();
    case AnswerNo:
        return true;
    default:
        return false; // Cancel, or no box could be shown: keep the page open
    }
}

void PageEditor::reject()
{
    if (!queryClose())
        return;
    // While the editor can still tell of a failure.
    (void)context_.session.recordSavedVersion();
    QDialog::reject();
}

void PageEditor::done(int result)
{
    rememberWindowSize();
    QDialog::done(result);
}

void PageEditor::keyPressEvent(QKeyEvent* event)
{
    // The editor has no cancel button: Esc in a box is not a request to close the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PageEditor::cutFocused()
{
    onFocusedBox(focusWidget(), title_, text_, [](auto* box) { box->cut(); });
}

void PageEditor::copyFocused()
{
    onFocusedBox(focusWidget(), title_, text_, [](auto* box) { box->copy(); });
}

void PageEditor::pasteFocused()
{
    onFocusedBox(focusWidget(), title_, text_, [](auto* box) { box->paste(); });
}

void PageEditor::preview()
{
    if (hasUnsavedChanges()) {
        warn(text(msg::kSaveBeforePreview));
        if (context_.prompter.askYesNo(text(msg::kOverwrite)) == AnswerNo)
            return;
    }
    if (!savePage())
        return;
    const QString folder = context_.session.folder();
    const QString fileName = context_.session.fileName();
    if (folder.isEmpty() || fileName.isEmpty())
        return;
    openPageWithBrowser(context_.prompter, context_.launcher, folder, fileName);
}

void PageEditor::help()
{
    openWithBrowser(context_.prompter, context_.launcher, context_.appFolder, text(msg::kHelpFile));
}

void PageEditor::readFile()
{
    if (!boxText(*text_).isEmpty())
        warn(text(msg::kReadAppends));
    const auto chosen = fileDialog_.open(text(msg::kReadTitle), text(msg::kReadFilter));
    if (!chosen)
        return;
    BusyCursor busy;
    const Result<QString> content = readCp932File(*chosen);
    if (!content || content->isEmpty())
        return;
    // Always at the very end, wherever the caret stands.
    QTextCursor end(text_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(incomingText(*content));
}

void PageEditor::runInsertionDialog(InsertionDialog& dialog)
{
    (context_.windows ? *context_.windows : modalWindows()).run(dialog);
    if (const auto fragment = dialog.insertion(); fragment && !fragment->isEmpty())
        insertFragment(*fragment);
}

void PageEditor::insertFragment(const QString& fragment)
{
    // Into the page text at the caret and selection it kept, whichever box had the focus.
    text_->setFocus();
    QTextCursor cursor = text_->textCursor();
    cursor.insertText(fragment + QLatin1Char('\n'));
    text_->setTextCursor(cursor);
}

void PageEditor::restoreDraft(const PageDraft& draft)
{
    title_->setText(draft.title);
    text_->setPlainText(draft.text);
    colorMenu_.setColorChoice(draft.color);
    changeTest();
}

void PageEditor::warn(const QString& message)
{
    context_.prompter.showWarning(message);
}

} // namespace pkp
