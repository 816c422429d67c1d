#include "page_editor.h"

#include "browser.h"
#include "editor_messages.h"
#include "insertion_dialogs.h"
#include "page_list.h"
#include "platform_messages.h"
#include "project_database.h"
#include "prompter.h"
#include "text_file.h"
#include "ui_metrics.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace pkp {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The text box holds "\n" breaks only; a CR would open a block of its own.
QString withNewlines(QString content)
{
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return content;
}

} // namespace

PageEditor::PageEditor(const EditorContext& context, QWidget* parent)
    : QDialog(parent), context_(context), commonDialog_(context.chooser)
{
    setObjectName(QStringLiteral("frm_Edit"));
    setWindowTitle(text(msg::kAppName));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    installFontSubstitutions();

    // The menu bar sits above the client area, so the twip places are measured below it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* bar = new QMenuBar(this);
    bar->setNativeMenuBar(false);
    layout->setMenuBar(bar);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twipsSize(10695, 7215));
    layout->addWidget(client);

    buildClient(client);
    buildMenus(bar);
    layout->activate(); // fixes the size now, before the opener centres or shows it
    dialogRunner_ = [](InsertionDialog& dialog) { return dialog.exec(); };

    connect(title_, &QLineEdit::textChanged, this, &PageEditor::changeTest);
    connect(text_, &QPlainTextEdit::textChanged, this, &PageEditor::changeTest);
    load();
}

PageEditor::~PageEditor() = default;

void PageEditor::setDialogRunner(std::function<int(InsertionDialog&)> runner)
{
    dialogRunner_ = std::move(runner);
}

void PageEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!centred_) {
        centred_ = true;
        centreOnScreen(this);
    }
}

void PageEditor::load()
{
    PageList& pages = context_.pages;
    if (pages.selectedRow() < 0 && !pages.isEmpty())
        pages.select(0);
    const int row = pages.selectedRow();
    if (row <= 0) {
        savedTitle_.clear();
        title_->clear();
        savedText_.clear();
        text_->clear();
        savedColor_ = 1;
    } else {
        savedColor_ = pages.row(row).color;
        loadPageContent();
    }
    colorMenu_.setColorChoice(savedColor_);
    // A stored scheme out of range shows as 1; the page counts as unchanged all the same.
    savedColor_ = colorMenu_.colorChoice();
    save_->setEnabled(false);
}

bool PageEditor::hasUnsavedChanges() const
{
    return title_->text() != savedTitle_ || text_->toPlainText() != savedText_ ||
           colorMenu_.colorChoice() != savedColor_;
}

void PageEditor::changeTest()
{
    if (hasUnsavedChanges())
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
    context_.pages.select(0);
    savePage();
}

bool PageEditor::queryClose()
{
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
    if (queryClose())
        QDialog::reject();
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
    QWidget* focused = focusWidget();
    if (focused == title_)
        title_->cut();
    else if (focused == text_)
        text_->cut();
}

void PageEditor::copyFocused()
{
    QWidget* focused = focusWidget();
    if (focused == title_)
        title_->copy();
    else if (focused == text_)
        text_->copy();
}

void PageEditor::pasteFocused()
{
    QWidget* focused = focusWidget();
    if (focused == title_)
        title_->paste();
    else if (focused == text_)
        text_->paste();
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
    const int row = context_.pages.selectedRow();
    if (!context_.database.isOpen() || row < 0)
        return;
    openWithBrowser(context_.prompter, context_.launcher, context_.database.folder(),
                    context_.pages.row(row).fileName);
}

void PageEditor::help()
{
    openWithBrowser(context_.prompter, context_.launcher, context_.appFolder, text(msg::kHelpFile));
}

void PageEditor::readFile()
{
    if (!text_->toPlainText().isEmpty())
        warn(text(msg::kReadAppends));
    commonDialog_.dialogTitle = text(msg::kReadTitle);
    commonDialog_.filter = text(msg::kReadFilter);
    commonDialog_.flags = 1028;
    if (!commonDialog_.showOpen())
        return;
    BusyCursor busy;
    const Result<QString> content = readCp932File(commonDialog_.fileName);
    if (!content || content->isEmpty())
        return;
    // Always at the very end, wherever the caret stands.
    QTextCursor end(text_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(withNewlines(*content));
}

void PageEditor::runInsertionDialog(InsertionDialog& dialog)
{
    dialogRunner_(dialog);
    const QString fragment = InsertionDialog::pendingInsertion();
    if (!fragment.isEmpty())
        insertFragment(fragment);
}

void PageEditor::insertFragment(const QString& fragment)
{
    // Into the page text at the caret and selection it kept, whichever box had the focus.
    text_->setFocus();
    QTextCursor cursor = text_->textCursor();
    cursor.insertText(fragment + QLatin1Char('\n'));
    text_->setTextCursor(cursor);
}

void PageEditor::warn(const QString& message)
{
    context_.prompter.showWarning(message);
}

} // namespace pkp
