#include "page_session.h"

#include "page_file.h"
#include "page_list.h"
#include "project_database.h"
#include "site_messages.h"
#include "text_rules.h"

#include <algorithm>

namespace pkp {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

Failure notWritten(const QString& error)
{
    return failure(text(msg::kPageNotWritten) + error + QLatin1Char(')'));
}

} // namespace

PageSession::PageSession(PageList& pages, ProjectDatabase& database)
    : pages_(pages), database_(database)
{
}

PageDraft PageSession::load()
{
    if (pages_.selectedRow() < 0 && !pages_.isEmpty())
        pages_.select(0);
    const int row = pages_.selectedRow();
    if (row <= 0)
        return {};
    const PageRow& page = pages_.row(row);
    PageDraft draft{page.title, QString(), page.color};
    // Only a bare name beside the open file is read; anything else reads as missing.
    if (database_.isOpen() && isPageFileName(page.fileName))
        draft.text = readPageText(database_.folder(), page.fileName);
    return draft;
}

Result<void> PageSession::check(const PageDraft& draft) const
{
    if (trimSpaces(draft.title).isEmpty())
        return failure(text(msg::kNoTitle));
    if (trimSpaces(draft.text).isEmpty())
        return failure(text(msg::kNoText));
    if (!isValidText(draft.title))
        return failure(text(msg::kInvalidTitle));
    if (containsEndMarker(draft.text))
        return failure(text(msg::kEndMarkerInText));
    return {};
}

bool PageSession::nameTakenByPage(const QString& fileName) const
{
    for (int i = 1; i < pages_.count(); ++i) {
        if (pages_.row(i).fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<int> PageSession::newPageNumber(const MainRecord& record) const
{
    // Normally the counter itself; a name some page already carries (a counter that could
    // not be stored, a damaged project) is skipped, so no two pages ever share a file.
    int number = std::max(record.htmlCounter, 0);
    while (number < kMaxHtmlCounter && nameTakenByPage(pageFileName(number)))
        ++number;
    if (number >= kMaxHtmlCounter)
        return std::nullopt;
    return number;
}

Result<PageDraft> PageSession::save(const PageDraft& draft)
{
    if (const Result<void> checked = check(draft); !checked)
        return failureOf(checked);
    const int row = pages_.selectedRow();
    if (row < 0)
        return failure(QString());

    const Result<MainRecord> record = database_.readMainRecord();
    if (!record)
        return notWritten(record.error());
    QString fileName = pages_.row(row).fileName;
    std::optional<int> number;
    if (row == 0) {
        number = newPageNumber(*record);
        if (!number)
            return failure(text(msg::kCounterFull));
        fileName = pageFileName(*number);
    }

    // Only into the folder of the file actually open; never over the project file itself.
    const QString folder = database_.folder();
    if (isPageFileName(fileName) && database_.isProjectFile(folder + fileName))
        return notWritten(text(msg::kPageIsProject));
    const PageDraft saved{trimSpaces(draft.title), draft.text, draft.color};
    // Nothing is recorded when the write fails: the list, the counter and the file stay.
    if (const Result<void> written =
            writePageFile(folder, fileName, saved.title, saved.color, saved.text);
        !written)
        return notWritten(written.error());
    recordSavedPage({saved.title, fileName, saved.color}, number);
    return saved;
}

Result<PageDraft> PageSession::saveAsNew(const PageDraft& draft)
{
    pages_.select(0);
    return save(draft);
}

void PageSession::recordSavedPage(const PageRow& row, std::optional<int> newNumber)
{
    const int selected = pages_.selectedRow();
    pages_.setRow(selected, row);
    if (selected != 0 || !newNumber)
        return;
    const int counter = *newNumber + 1;
    // Not reported when it fails: the next new page skips names the list already holds.
    (void)database_.storeHtmlCounter(counter);
    // The new page enters the list at the top; row 0 reserves the next name.
    pages_.insertNewPageFromRowZero(pageFileName(counter));
    pages_.select(1);
}

QString PageSession::folder() const
{
    return database_.isOpen() ? database_.folder() : QString();
}

QString PageSession::fileName() const
{
    const int row = pages_.selectedRow();
    return row < 0 ? QString() : pages_.row(row).fileName;
}

Result<void> removePageFile(const ProjectDatabase& database, const QString& fileName)
{
    if (!database.isOpen())
        return failure(text(msg::kNoProjectOpen));
    const QString folder = database.folder();
    if (database.isProjectFile(folder + fileName))
        return failure(text(msg::kPageIsProject));
    return deletePageFile(folder, fileName);
}

} // namespace pkp
