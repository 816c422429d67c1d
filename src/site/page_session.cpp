// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_session.h"

#include "commit.h"
#include "folder_bounds.h"
#include "page_file.h"
#include "page_history.h"
#include "page_list.h"
#include "project_database.h"
#include "site_events.h"
#include "site_messages.h"
#include "site_settings.h"
#include "text.h"
#include "text_rules.h"

#include <QDateTime>

#include <algorithm>

namespace pkp {

namespace {

Failure notWritten(const QString& error)
{
    return failure(text(msg::kPageNotWritten) + error + QLatin1Char(')'));
}

QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

// The number whose page file name this is, in any letter case: "qph" + five digits + ".htm",
// the form pageFileName gives every number below the limit.
std::optional<int> pageNumberIn(const QString& name)
{
    const QStringView view(name);
    if (view.size() != 12 || view.first(3).compare(u"qph", Qt::CaseInsensitive) != 0 ||
        view.sliced(8).compare(u".htm", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    int number = 0;
    for (qsizetype i = 3; i < 8; ++i) {
        const char16_t c = name[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c - u'0');
    }
    return number;
}

} // namespace

PageSession::PageSession(PageList& pages, ProjectDatabase& database)
    : pages_(pages), database_(database)
{
    deferredRecord_.setSingleShot(true);
    deferredRecord_.setInterval(0);
    QObject::connect(&deferredRecord_, &QTimer::timeout, &deferredRecord_,
                     [this] { (void)recordSavedVersion(); });
}

PageSession::~PageSession()
{
    (void)recordSavedVersion();
}

PageDraft PageSession::load()
{
    if (pages_.selectedRow() < 0 && !pages_.isEmpty())
        pages_.select(0);
    const int row = pages_.selectedRow();
    shownFile_.clear();
    if (row <= 0)
        return {};
    const PageRow& page = pages_.row(row);
    PageDraft draft{page.title, QString(), page.color};
    // Only a bare name beside the open file is read; anything else reads as missing.
    if (database_.isOpen() && isPageFileName(page.fileName)) {
        draft.text = readPageText(database_.folder(), page.fileName);
        shownFile_ = page.fileName;
        shownStamp_ = pageFileStamp(database_.folder(), page.fileName);
        shown_ = versionOf(draft, pageSavedAt(shownStamp_));
    }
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

std::vector<bool> PageSession::numbersTakenFrom(int first) const
{
    // One pass over the list, whatever its length: a name is taken when it reads, in any
    // letter case, as the page file name of a number from `first` on.
    std::vector<bool> taken(std::size_t(std::max(kMaxHtmlCounter - first, 0)));
    for (int i = 1; i < pages_.count(); ++i) {
        const std::optional<int> number = pageNumberIn(pages_.row(i).fileName);
        if (number && *number >= first && *number < kMaxHtmlCounter)
            taken[std::size_t(*number - first)] = true;
    }
    return taken;
}

std::optional<int> PageSession::newPageNumber(const MainRecord& record) const
{
    // Normally the counter itself; a name some page already carries (a counter that could
    // not be stored, a damaged project) is skipped, so no two pages ever share a file.
    const int first = std::max(record.htmlCounter, 0);
    const std::vector<bool> taken = numbersTakenFrom(first);
    const auto free = std::find(taken.begin(), taken.end(), false);
    if (free == taken.end())
        return std::nullopt;
    return first + int(free - taken.begin());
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
    // Not told here: a text it failed to record is found unrecorded below and recorded first.
    deferredRecord_.stop();
    (void)database_.history().recordDeferred();
    // The text about to be replaced is in the project file before the page file changes.
    const Result<std::vector<std::int64_t>> versions = recordReplaced(fileName, saved);
    if (!versions)
        return notWritten(text(msg::kVersionNotRecorded) + versions.error());
    // Nothing is recorded when the write fails: the list, the counter and the file stay.
    if (const Result<void> written = writePageFile(folder, fileName, saved.title, saved.color,
                                                   saved.text, siteHeadOf(database_));
        !written) {
        forgetVersions(database_, *versions);
        return notWritten(written.error());
    }
    const bool changed =
        number || shownFile_ != fileName || !versionOf(saved, QString()).sameContent(shown_);
    recordSavedPage({saved.title, fileName, saved.color}, number);
    if (changed)
        noteSaveEvent(fileName, saved.title, number.has_value());
    deferSavedVersion(fileName, saved);
    return saved;
}

// Not told when it fails: the page itself is saved, and its next save is an event again.
void PageSession::noteSaveEvent(const QString& fileName, const QString& title, bool added)
{
    const IndexOptions options = indexOptionsOf(database_);
    const bool shown = options.whatsNew || options.lastUpdated;
    const Result<std::vector<PageEvent>> top =
        shown ? database_.events().latest(1) : std::vector<PageEvent>();
    const PageEventKind kind = added ? PageEventKind::Added : PageEventKind::Updated;
    const PageEvent event = pageEvent(fileName, title, kind, QDateTime::currentDateTime());
    if (!database_.events().record(event) || !shown)
        return;
    // The index is written again only when what it shows has changed: a save merged into
    // the top line as it stands, or one of a day the last date already shows, changes nothing.
    if (top && !top->empty()) {
        const PageEvent& last = top->front();
        if (!options.whatsNew && last.day == event.day)
            return;
        if (last.day == event.day && last.fileName == event.fileName && last.title == event.title &&
            (last.kind == event.kind || last.kind == PageEventKind::Added))
            return;
    }
    (void)writeIndexFromStore(database_, pages_.pageRows());
}

Result<std::vector<std::int64_t>> PageSession::recordReplaced(const QString& fileName,
                                                              const PageDraft& saving)
{
    // A new page replaces nothing; nor does a page whose text was never shown.
    if (pages_.selectedRow() == 0 || shownFile_ != fileName)
        return std::vector<std::int64_t>();
    std::vector<PageVersion> replaced{shown_};
    const QString folder = database_.folder();
    if (const PageFileStamp stamp = pageFileStamp(folder, fileName); stamp != shownStamp_) {
        // Written by someone else since it was shown: that text is replaced too.
        const PageRow& row = pages_.row(pages_.selectedRow());
        replaced.push_back(
            versionOf({row.title, readPageText(folder, fileName), row.color}, pageSavedAt(stamp)));
    }
    return recordReplacedVersions(database_, fileName, std::move(replaced), saving);
}

void PageSession::deferSavedVersion(const QString& fileName, const PageDraft& saved)
{
    shownFile_ = fileName;
    shown_ = versionOf(saved, now());
    shownStamp_ = pageFileStamp(database_.folder(), fileName);
    // The text is safe in its file meanwhile; until recorded, the next save records it first.
    database_.history().defer(fileName, shown_);
    deferredRecord_.start();
}

Result<void> PageSession::recordSavedVersion()
{
    deferredRecord_.stop();
    if (!database_.isOpen() || !database_.history().hasDeferred())
        return {};
    const Result<void> recorded = database_.history().recordDeferred();
    if (!recorded && reportRecordFailure_)
        reportRecordFailure_(text(msg::kVersionNotRecorded) + recorded.error());
    return recorded;
}

void PageSession::setRecordFailureReport(std::function<void(const QString&)> report)
{
    reportRecordFailure_ = std::move(report);
}

std::optional<PageVersion> PageSession::currentVersion(const QString& fileName) const
{
    const QString folder = database_.folder();
    if (shownFile_ == fileName && pageFileStamp(folder, fileName) == shownStamp_)
        return shown_;
    const PageRow& row = pages_.row(pages_.selectedRow());
    const QString text = readPageText(folder, fileName);
    if (text.isEmpty())
        return std::nullopt;
    return versionOf({row.title, text, row.color}, QString());
}

Result<std::vector<PageVersion>> PageSession::versions()
{
    const int row = pages_.selectedRow();
    if (row <= 0 || !database_.isOpen())
        return std::vector<PageVersion>();
    (void)recordSavedVersion();
    const QString fileName = pages_.row(row).fileName;
    Result<std::vector<PageVersion>> recorded = database_.history().versions(fileName);
    if (!recorded)
        return recorded;
    return earlierVersions(std::move(*recorded), currentVersion(fileName));
}

namespace {

// Characters as the history counts them: a pair of surrogates is one.
qsizetype characterCount(const QString& text)
{
    return text.size() -
           std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

} // namespace

Result<std::vector<VersionSummary>> PageSession::versionSummaries()
{
    const int row = pages_.selectedRow();
    if (row <= 0 || !database_.isOpen())
        return std::vector<VersionSummary>();
    (void)recordSavedVersion();
    const QString fileName = pages_.row(row).fileName;
    HistoryTables& history = database_.history();
    Result<std::vector<VersionSummary>> recorded =
        history.versionSummaries(fileName, kMostVersionTextBytes);
    if (!recorded)
        return recorded;
    std::vector<VersionSummary>& listed = *recorded;
    const std::optional<PageVersion> current = currentVersion(fileName);
    // The newest holds the saved text only when its size is that text's.
    if (!listed.empty() && current && listed.front().title == current->title &&
        listed.front().color == current->color &&
        listed.front().textLength == characterCount(current->text)) {
        const Result<std::optional<PageVersion>> newest =
            history.versionWithText(listed.front().id, kMostVersionTextBytes);
        if (!newest)
            return failureOf(newest);
        if (*newest && (*newest)->sameContent(*current))
            listed.erase(listed.begin());
    }
    if (listed.size() > std::size_t(kKeptVersions))
        listed.resize(std::size_t(kKeptVersions));
    return recorded;
}

Result<PageVersion> PageSession::versionToShow(std::int64_t id)
{
    const Result<std::optional<PageVersion>> version =
        database_.history().versionWithText(id, kMostVersionTextBytes);
    if (!version)
        return failureOf(version);
    if (!*version)
        return failure(
            QString::fromUtf8(msg::kVersionTooLarge).arg(kMostVersionTextBytes / (1024 * 1024)));
    return **version;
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

Result<void> checkPageFileShowable(const ProjectDatabase& database, const QString& fileName)
{
    if (!database.isOpen() || !isPageFileName(fileName))
        return {};
    const QString path = database.folder() + fileName;
    if (isSymbolicLink(path) && !isInsideFolder(path, database.folder()))
        return failure(text(msg::kPageFileOutside).arg(fileName));
    return {};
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
