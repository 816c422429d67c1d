// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_bin.h"

#include "color_schemes.h"
#include "page_file.h"
#include "page_list.h"
#include "page_session.h"
#include "project_database.h"
#include "site_events.h"
#include "site_messages.h"
#include "site_settings.h"
#include "text.h"
#include "text_file.h"
#include "text_rules.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace pkp {

namespace {

QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

// The whole page file; null bytes when there is none to keep. A link is never read through.
Result<QByteArray> pageFileBytes(const ProjectDatabase& database, const QString& fileName)
{
    const QString path = database.folder() + fileName;
    const QFileInfo info(path);
    if (!isPageFileName(fileName) || info.isSymLink() || !info.exists() ||
        database.isProjectFile(path))
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(text(msg::kPageNotReadable) + file.errorString() + QLatin1Char(')'));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure(text(msg::kPageNotReadable) + file.errorString() + QLatin1Char(')'));
    return bytes.isNull() ? QByteArray("") : bytes;
}

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// True when a page of the list holds `name` in any letter case. One pass without a copy per
// row: at the page ceiling, lowering every name cost more than the rest of the restore.
// Equal in any letter case, for two names of ASCII characters only.
bool sameAsciiName(QStringView listed, QStringView lower)
{
    if (listed.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const char16_t c = listed[i].unicode();
        const char16_t folded = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        if (folded != lower[i].unicode())
            return false;
    }
    return true;
}

bool listsName(const PageList& pages, const QString& name)
{
    const QString lower = name.toLower();
    const bool plain = isAscii(lower);
    for (int i = 0; i < pages.count(); ++i) {
        const QString& listed = pages.row(i).fileName;
        const bool same =
            plain && isAscii(listed) ? sameAsciiName(listed, lower) : listed.toLower() == lower;
        if (same)
            return true;
    }
    return false;
}

QSet<QString> listedNames(const PageList& pages)
{
    QSet<QString> names;
    for (int i = 0; i < pages.count(); ++i)
        names.insert(pages.row(i).fileName.toLower());
    return names;
}

// Free for the entry: no page holds it and whatever stands there is the entry's own file,
// left by a delete that ended before it could remove it.
bool nameFreeFor(const ProjectDatabase& database, const PageList& pages, const BinEntry& entry)
{
    const QString& name = entry.row.fileName;
    const QString path = database.folder() + name;
    // A name the next open would change would lose the page's file to its list entry.
    QString asOpened = name;
    if (!isPageFileName(name) || replaceRefusedCharacters(asOpened) || listsName(pages, name) ||
        database.isProjectFile(path))
        return false;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    QFile file(path);
    return !entry.fileBytes.isNull() && !info.isSymLink() && file.open(QIODevice::ReadOnly) &&
           file.readAll() == entry.fileBytes;
}

// The first number from the counter on whose name no page and no file holds.
std::optional<int> freeNumber(const ProjectDatabase& database, const QSet<QString>& listed,
                              int counter)
{
    for (int number = std::max(counter, 0); number < kMaxHtmlCounter; ++number) {
        const QString name = pageFileName(number);
        const QFileInfo info(database.folder() + name);
        if (!listed.contains(name) && !info.exists() && !info.isSymLink())
            return number;
    }
    return std::nullopt;
}

} // namespace

Result<CommitResult> deletePageIntoBin(ProjectDatabase& database, PageList& pages, int row,
                                       const CommitRunner& commit)
{
    if (row < 1 || row >= pages.count() || !database.isOpen())
        return failure(QString());
    const PageRow page = pages.row(row);
    const Result<QByteArray> bytes = pageFileBytes(database, page.fileName);
    if (!bytes)
        return failureOf(bytes);
    const BinEntry entry{0, now(), row, page, *bytes};
    pages.removeRow(row);
    bool binned = false;
    CommitResult result = commit([&]() -> Result<void> {
        HistoryTables& history = database.history();
        if (Result<void> made = history.ensure(); !made)
            return made;
        const Result<std::int64_t> added = history.addToBin(entry);
        if (!added)
            return failureOf(added);
        const Result<void> noted = database.events().recordWithin(pageEvent(
            page.fileName, page.title, PageEventKind::Deleted, QDateTime::currentDateTime()));
        binned = bool(noted);
        return noted;
    });
    if (!binned || !result.accepted() || !result.stored) {
        // Still listed in the project file: the list shows it again and its file stays.
        pages.insertPage(row, page);
        return result;
    }
    // A file already gone is no reason to keep the page listed.
    (void)removePageFile(database, page.fileName);
    return result;
}

namespace {

// Where a restored page goes: its old name, or a new number with the counter behind it.
struct RestoreTarget {
    QString fileName;
    std::optional<int> counter; // HtmlCounter to store when a new number was taken
};

Result<RestoreTarget> restoreTarget(ProjectDatabase& database, const PageList& pages,
                                    const BinEntry& entry)
{
    if (nameFreeFor(database, pages, entry))
        return RestoreTarget{entry.row.fileName, std::nullopt};
    const QSet<QString> listed = listedNames(pages);
    const Result<MainRecord> record = database.readMainRecord();
    if (!record)
        return failureOf(record);
    const std::optional<int> number = freeNumber(database, listed, record->htmlCounter);
    if (!number)
        return failure(text(msg::kCounterFull));
    return RestoreTarget{pageFileName(*number), *number + 1};
}

// Writes the entry's file unless it stands there already; true when this wrote it. The file
// comes back with the head the site's settings now ask for, every other byte as it was.
Result<bool> writeRestoredFile(ProjectDatabase& database, const BinEntry& entry,
                               const QString& fileName)
{
    const QString path = database.folder() + fileName;
    if (entry.fileBytes.isNull() || QFileInfo::exists(path))
        return false;
    const QByteArray bytes =
        withHeadLines(entry.fileBytes, siteHeadOf(database)).value_or(entry.fileBytes);
    if (Result<void> written = writeFileBytes(path, bytes); !written)
        return failure(text(msg::kRestoreNotWritten) + written.error() + QLatin1Char(')'));
    return true;
}

} // namespace

Result<CommitResult> restoreFromBin(ProjectDatabase& database, PageList& pages, std::int64_t id,
                                    const CommitRunner& commit)
{
    if (!database.isOpen() || pages.isEmpty())
        return failure(text(msg::kNoProjectOpen));
    if (pages.count() - 1 >= kMaxHtmlCounter)
        return failure(text(msg::kPageCeiling));
    const Result<BinEntry> entry = database.history().binEntry(id);
    if (!entry)
        return failureOf(entry);
    const Result<RestoreTarget> target = restoreTarget(database, pages, *entry);
    if (!target)
        return failureOf(target);
    // The file first: once the commit has taken the entry out of the bin, it must be there.
    const Result<bool> wrote = writeRestoredFile(database, *entry, target->fileName);
    if (!wrote)
        return failureOf(wrote);
    const PageRow reserved = pages.row(0);
    // Read from the file, the title is checked as a typed one would be: it goes into index.htm.
    QString title = entry->row.title;
    (void)replaceRefusedCharacters(title);
    pages.insertPage(1, {title, target->fileName, restoredColor(*entry)});
    if (target->counter)
        pages.setRow(0, {reserved.title, pageFileName(*target->counter), reserved.color});
    bool restored = false;
    CommitResult result = commit([&]() -> Result<void> {
        Result<void> done = database.history().restoreFromBin(*entry, target->fileName);
        if (done && target->counter)
            done = database.storeHtmlCounter(*target->counter);
        if (done)
            done = database.events().recordWithin(pageEvent(
                target->fileName, title, PageEventKind::Added, QDateTime::currentDateTime()));
        restored = bool(done);
        return done;
    });
    if (!restored || !result.accepted() || !result.stored) {
        // Still in the bin: the list and the folder go back to how they were.
        pages.removeRow(1);
        pages.setRow(0, reserved);
        if (*wrote)
            QFile::remove(database.folder() + target->fileName);
        return result;
    }
    pages.select(1);
    return result;
}

bool colorInRange(const BinEntry& entry)
{
    return entry.row.color >= 1 && entry.row.color <= kColorSchemeCount;
}

int restoredColor(const BinEntry& entry)
{
    return colorInRange(entry) ? entry.row.color : 1;
}

QString restoredColorNotice(const BinEntry& entry)
{
    return colorInRange(entry) ? QString() : text(msg::kRestoredDefaultColor).arg(entry.row.color);
}

QString firstTextLine(const BinEntry& entry)
{
    if (entry.fileBytes.isEmpty())
        return {};
    const QString pageText = pageTextFromFile(decodeCp932(entry.fileBytes));
    return pageText.left(pageText.indexOf(QLatin1Char('\n')));
}

Result<void> purgeFromBin(ProjectDatabase& database, std::int64_t id)
{
    return database.inTransaction([&]() -> Result<void> {
        const Result<BinEntry> entry = database.history().binEntry(id);
        if (!entry)
            return failureOf(entry);
        return database.history().purgeFromBin(*entry);
    });
}

} // namespace pkp
