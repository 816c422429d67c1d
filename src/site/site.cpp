// SPDX-License-Identifier: GPL-3.0-or-later
#include "site.h"

#include "new_project.h"
#include "page_bin.h"
#include "page_commands.h"
#include "page_file.h"
#include "page_session.h"
#include "site_messages.h"
#include "site_settings.h"

namespace pkp {

// Ties one project's database, page list, index writer and recovery together and passes most
// commands on to free functions that work on them. The constructor gives the database and the
// index writer a pointer to the same change record of the page list, so that record must stay in
// place while they use it. Deleting and restoring pages hand commit() to those functions as a
// callback, and each commit uses the fields last set, so setFields has to run first when the
// window holds newer ones.
Site::Site(QString templatePath, BusyHook busy)
    : templatePath_(std::move(templatePath)), busy_(std::move(busy))
{
    // A commit writes only the rows the list says changed since the last one.
    database_.followPageChanges(&pages_.changes());
    index_.followChanges(&pages_.changes());
}

QString Site::caption()
{
    const Result<MainRecord> record = database_.readMainRecord();
    return QString::fromUtf8(msg::kProgramName) + QStringLiteral(" (") +
           (record ? record->fileName : database_.path()) + QLatin1Char(')');
}

QStringList Site::pageFileNames() const
{
    QStringList names;
    for (const PageRow& row : pages_.pageRows())
        names.append(row.fileName);
    return names;
}

OpenOutcome Site::open(const QString& path, Prompter& prompter)
{
    OpenOutcome outcome = openProjectFile(database_, prompter, path, templatePath_, busy_);
    if (outcome.loaded) {
        BusyStep step(busy_);
        // The rows are moved into the list, so only the record in `outcome.loaded` is of use to
        // the caller afterwards. When opening fails, the list is not touched.
        pages_.reset(pageFileName(outcome.loaded->record.htmlCounter),
                     std::move(outcome.loaded->pages));
    }
    return outcome;
}

bool Site::create(const QString& path, Prompter& prompter,
                  const std::function<void(const MainRecord&)>& showEmpty)
{
    const auto emptyList = [&] {
        LoadedProject empty = emptyProject();
        // Calling an empty std::function throws, and the default argument is one.
        if (showEmpty)
            showEmpty(empty.record);
        pages_.reset(pageFileName(empty.record.htmlCounter), std::move(empty.pages));
    };
    return createProject(database_, prompter, templatePath_, path, emptyList, busy_);
}

void Site::setFields(const MainPageState& fields)
{
    fields_ = fields;
    fields_.pages.clear(); // the list's own rows are committed, never a copy
}

CommitResult Site::commit(const std::function<Result<void>()>& alongside)
{
    committing_ = true;
    CommitResult result;
    {
        BusyStep step(busy_);
        // A null database tells commitMainPage that no project is open. The rows come straight
        // from the list, since setFields emptied those in `fields_`.
        result = commitMainPage(database_.isOpen() ? &database_ : nullptr, fields_,
                                pages_.pageRows(), !pages_.isEmpty(), alongside, &index_);
    }
    committing_ = false;
    // A commit may be accepted without anything being stored; the recovery copy must then stay, as
    // the project does not hold those fields.
    if (result.accepted() && result.stored)
        recovery_.fieldsStored();
    // After a refusal the fields stay as they were handed over.
    if (result.accepted()) {
        fields_.mainTitle = result.trimmed.mainTitle;
        fields_.backName = result.trimmed.backName;
        fields_.backUrl = result.trimmed.backUrl;
    }
    return result;
}

CommitResult Site::commit(const MainPageState& fields)
{
    setFields(fields);
    return commit();
}

Result<CommitResult> Site::deleteIntoBin(int row)
{
    return deletePageIntoBin(database_, pages_, row,
                             [this](const auto& alongside) { return commit(alongside); });
}

Result<CommitResult> Site::restoreFromBin(std::int64_t id)
{
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function.
    return pkp::restoreFromBin(database_, pages_, id,
                               [this](const auto& alongside) { return commit(alongside); });
}

Result<void> Site::purgeFromBin(std::int64_t id)
{
    return pkp::purgeFromBin(database_, id);
}

Result<std::vector<BinEntry>> Site::binEntries()
{
    return database_.history().binEntries();
}

bool Site::selectPageFile(const QString& fileName)
{
    // Starts at 1 because row 0 stands for a new page, and runs to the end so that the last match
    // wins. The comparison is case-sensitive, unlike the one in keptPageRow. Without a match the
    // selection stays.
    int row = -1;
    for (int i = 1; i < pages_.count(); ++i)
        row = pages_.row(i).fileName == fileName ? i : row;
    if (row < 0)
        return false;
    pages_.select(row);
    return true;
}

PageSession Site::pageSession()
{
    return PageSession(pages_, database_);
}

bool Site::mayOpenEditor(bool withDraft, Prompter& prompter) const
{
    return pkp::mayOpenEditor(database_, pages_, withDraft, prompter);
}

void Site::keepDraft(const PageDraft& page)
{
    recovery_.keepDraft(pages_, page);
}

std::optional<KeptPage> Site::offerDraft(Prompter& prompter)
{
    return recovery_.offerDraft(prompter, pages_);
}

PageHead Site::head()
{
    return siteHeadOf(database_);
}

SiteSettings Site::settings()
{
    return {siteHeadOf(database_), indexOptionsOf(database_)};
}

Result<SettingsChange> Site::storeSettings(const SiteSettings& chosen)
{
    const SiteSettings before = settings();
    // A pending rewrite counts even when nothing was changed, so storing the same settings again
    // can still return RewriteDue.
    const bool rewrite = chosen.head != before.head || headRewritePending();
    if (!rewrite && chosen.options == before.options)
        return SettingsChange::None;
    Result<void> stored;
    if (chosen.options != before.options)
        stored = storeIndexOptions(database_, chosen.options);
    // The head is stored only if the options did not fail. These are separate calls, so options
    // already stored are not taken back here when the head fails.
    if (stored && chosen.head != before.head)
        stored = storeSiteHead(database_, chosen.head);
    if (!stored)
        return failureOf(stored);
    // When both the head and the options changed, RewriteDue is returned, not Stored.
    return rewrite ? SettingsChange::RewriteDue : SettingsChange::Stored;
}

bool Site::headRewritePending()
{
    return pkp::headRewritePending(database_);
}

Result<RewriteEnd> Site::rewriteHeads(const RewriteProceed& proceed)
{
    return rewriteSiteHeads(database_, pages_.pageRows(), proceed);
}

Result<RobotsFile> Site::updateRobotsFile(bool wanted)
{
    return pkp::updateRobotsFile(database_.folder(), wanted);
}

} // namespace pkp
