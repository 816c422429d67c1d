// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery.h"

#include "page_list.h"
#include "project_database.h"
#include "prompter.h"
#include "site_messages.h"
#include "text.h"

#include <QFile>

namespace pkp {

namespace {

void removeIfSet(QString& path)
{
    if (!path.isEmpty())
        QFile::remove(path);
    path.clear();
}

} // namespace

Recovery::Recovery(ProjectDatabase& database) : database_(database) {}

void Recovery::sessionEndAnswered(bool stays)
{
    ended_ = stays ? Ended::No : Ended::Answered;
}

void Recovery::sessionEndedUnasked()
{
    ended_ = Ended::Unasked;
}

bool Recovery::quitRequested()
{
    if (ended_ != Ended::No)
        quitting_ = true;
    return quitting_;
}

void Recovery::keepDraft(const PageList& pages, const PageDraft& page)
{
    if (!database_.isOpen())
        return;
    const int row = pages.selectedRow();
    const QString fileName = row > 0 ? pages.row(row).fileName : QString(); // empty: a new page
    const QString path = keptPagePathFor(database_.path());
    if (writeKeptPage(path, {fileName, page}))
        draftKeptAt_ = path;
}

void Recovery::keepFields(const KeptFields& typed)
{
    if (!database_.isOpen())
        return;
    const Result<MainRecord> stored = database_.readMainRecord();
    if (stored && KeptFields{stored->mainTitle, stored->backName, stored->backUrl} == typed)
        return;
    const QString path = keptFieldsPathFor(database_.path());
    if (writeKeptFields(path, typed))
        fieldsKeptAt_ = path;
}

bool Recovery::editorClosed()
{
    // Closed unasked by the session's end: the kept page waits for the next start.
    if (closingUnasked())
        return false;
    // The session went on (a checkpoint, not a logout) and the user closed the page.
    removeIfSet(draftKeptAt_);
    return !quitting_;
}

void Recovery::fieldsStored()
{
    removeIfSet(fieldsKeptAt_);
}

std::optional<KeptFields> Recovery::offerFields(Prompter& prompter, const KeptFields& shown)
{
    const QString path = keptFieldsPathFor(database_.path());
    // A file that cannot be read as kept fields is left as it is: nothing is removed unread.
    const std::optional<KeptFields> kept = readKeptFields(path);
    if (!kept)
        return std::nullopt;
    if (*kept == shown) {
        QFile::remove(path); // the project holds them already: nothing to offer
        return std::nullopt;
    }
    const Answer answer = prompter.askYesNo(text(msg::kAskResumeFields));
    if (answer == AnswerNone)
        return std::nullopt; // no box could be shown: offered again at the next opening
    QFile::remove(path);
    if (answer != AnswerYes)
        return std::nullopt;
    return kept;
}

std::optional<KeptPage> Recovery::offerDraft(Prompter& prompter, PageList& pages)
{
    const QString path = keptPagePathFor(database_.path());
    // A file that cannot be read as a kept page is left as it is: nothing is removed unread.
    std::optional<KeptPage> kept = readKeptPage(path);
    if (!kept)
        return std::nullopt;
    prompter.showWarning(text(msg::kDraftFound));
    const Answer answer = prompter.askYesNo(text(msg::kAskResumeDraft));
    if (answer == AnswerNone)
        return std::nullopt; // no box could be shown: offered again at the next opening
    if (answer != AnswerYes) {
        QFile::remove(path);
        return std::nullopt;
    }
    draftKeptAt_ = path;
    pages.select(keptPageRow(pages, kept->fileName));
    return kept;
}

int keptPageRow(const PageList& pages, const QString& fileName)
{
    for (int i = 1; !fileName.isEmpty() && i < pages.count(); ++i) {
        if (pages.row(i).fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

} // namespace pkp
