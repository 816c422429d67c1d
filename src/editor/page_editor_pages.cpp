// Writing the edited page to its file and the page list, and reading it back.
#include "page_editor.h"

#include "editor_messages.h"
#include "page_file.h"
#include "page_list.h"
#include "project_database.h"
#include "prompter.h"
#include "text_rules.h"
#include "ui_metrics.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace pkp {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString notWritten(const QString& error)
{
    return text(msg::kPageNotWritten) + error + QLatin1Char(')');
}

bool nameTakenByPage(const PageList& pages, const QString& fileName)
{
    for (int i = 1; i < pages.count(); ++i) {
        if (pages.row(i).fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool PageEditor::checkPage(const QString& title, const QString& body)
{
    if (trimSpaces(title).isEmpty()) {
        warn(text(msg::kNoTitle));
        return false;
    }
    if (trimSpaces(body).isEmpty()) {
        warn(text(msg::kNoText));
        return false;
    }
    if (!isValidText(title)) {
        warn(text(msg::kInvalidTitle));
        return false;
    }
    // The file has no escape for its end marker: such a text would come back cut short.
    if (body.contains(QLatin1String(kEndMarker))) {
        warn(text(msg::kEndMarkerInText));
        return false;
    }
    return true;
}

std::optional<int> PageEditor::newPageNumber(const MainRecord& record)
{
    // Normally the counter itself; a name some page already carries (a counter that could
    // not be stored, a damaged project) is skipped, so no two pages ever share a file.
    int number = std::max(record.htmlCounter, 0);
    while (number < kMaxHtmlCounter && nameTakenByPage(context_.pages, pageFileName(number)))
        ++number;
    if (number >= kMaxHtmlCounter)
        return std::nullopt;
    return number;
}

bool PageEditor::savePage()
{
    const QString title = title_->text();
    const QString body = text_->toPlainText();
    if (!checkPage(title, body))
        return false;
    const int row = context_.pages.selectedRow();
    if (row < 0)
        return false;

    const Result<MainRecord> record = context_.database.readMainRecord();
    if (!record) {
        warn(notWritten(record.error()));
        return false;
    }
    QString fileName = context_.pages.row(row).fileName;
    std::optional<int> number;
    if (row == 0) {
        number = newPageNumber(*record);
        if (!number) {
            warn(text(msg::kCounterFull));
            return false;
        }
        fileName = pageFileName(*number);
    }

    // Only into the folder of the file actually open; never over the project file itself.
    const QString folder = context_.database.folder();
    if (isPageFileName(fileName) && context_.database.isProjectFile(folder + fileName)) {
        warn(notWritten(text(msg::kPageIsProject)));
        return false;
    }
    const QString trimmedTitle = trimSpaces(title);
    const int color = colorMenu_.colorChoice();
    Result<void> written;
    {
        BusyCursor busy;
        written = writePageFile(folder, fileName, trimmedTitle, color, body);
    }
    if (!written) {
        // Nothing is recorded: the list, the counter and the old file stay as they were.
        warn(notWritten(written.error()));
        return false;
    }

    BusyCursor busy;
    title_->setText(trimmedTitle);
    savedTitle_ = title_->text();
    savedText_ = body;
    savedColor_ = color;
    recordSavedPage(fileName, number);
    save_->setEnabled(false);
    return true;
}

void PageEditor::recordSavedPage(const QString& fileName, std::optional<int> newNumber)
{
    PageList& pages = context_.pages;
    const int row = pages.selectedRow();
    pages.setRow(row, {title_->text(), fileName, colorMenu_.colorChoice()});
    setWindowTitle(context_.mainCaption + QStringLiteral(" / ") + pages.row(row).title);
    if (row != 0 || !newNumber)
        return;
    // The new page enters the list at the top; row 0 reserves the next name.
    pages.insertNewPageFromRowZero(allocatePageFile(*newNumber));
    pages.select(1);
}

QString PageEditor::allocatePageFile(int writtenNumber)
{
    const int counter = writtenNumber + 1;
    // Not reported when it fails: the next new page skips names the list already holds.
    (void)context_.database.storeHtmlCounter(counter);
    return pageFileName(counter);
}

void PageEditor::loadPageContent()
{
    BusyCursor busy;
    const PageList& pages = context_.pages;
    const int row = pages.selectedRow();
    if (row < 0)
        return;
    title_->setText(pages.row(row).title);
    savedTitle_ = title_->text();

    QString body;
    const QString& fileName = pages.row(row).fileName;
    // Only a bare name in the folder of the open file is read; anything else reads as missing.
    if (context_.database.isOpen() && isPageFileName(fileName))
        body = readPageText(context_.database.folder(), fileName);
    text_->setPlainText(body);
    savedText_ = text_->toPlainText();
}

} // namespace pkp
