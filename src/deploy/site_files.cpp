// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_files.h"

#include "deploy_messages.h"
#include "folder_bounds.h"
#include "image_sources.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace pkp {

namespace {

// Gathers the files that make up the site, each with its size and SHA-256. collectSiteFiles takes
// the pages first, reading each accepted one for the images it shows, then the images, then
// index.htm. A name is tested for what it is and where it leads before its file is described.
// Names left out for pointing outside or for their spelling are reported through two lists, while
// a file that cannot be read ends the whole collection with a failure.
const QString kIndexName = QStringLiteral("index.htm");

bool isSafeSegment(QStringView segment)
{
    // The dot test covers ".", ".." and hidden names such as ".htaccess" at once.
    if (segment.isEmpty() || segment.startsWith(u'.'))
        return false;
    // Only ASCII ranges are compared, so a space, an accented letter or a Japanese one refuses the
    // segment.
    for (QChar c : segment) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                           (u >= '0' && u <= '9') || u == '.' || u == '_' || u == '~' || u == '+' ||
                           u == '-';
        if (!plain)
            return false;
    }
    return true;
}

// A file or folder name any server holds under its UTF-8 bytes, as browsers ask for it: not
// empty, "." or "..", no control character or backslash, and not one of the ".ht" files
// that web servers read as their own settings.
bool isSendableSegment(QStringView segment)
{
    if (segment.isEmpty() || segment == u"." || segment == u".." ||
        segment.startsWith(u".ht", Qt::CaseInsensitive))
        return false;
    for (qsizetype i = 0; i < segment.size(); ++i) {
        const QChar c = segment[i];
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == '\\')
            return false;
        // A lone half of a surrogate pair has no UTF-8 form.
        if (c.isHighSurrogate() && (i + 1 == segment.size() || !segment[i + 1].isLowSurrogate()))
            return false;
        if (c.isLowSurrogate() && (i == 0 || !segment[i - 1].isHighSurrogate()))
            return false;
    }
    return true;
}

// A name of folders and a file, "/" between them, each of which passes `test`.
bool everySegment(const QString& name, bool (*test)(QStringView))
{
    if (name.isEmpty())
        return false;
    const QList<QStringView> segments = QStringView(name).split(u'/');
    return std::all_of(segments.cbegin(), segments.cend(), test);
}

// The project file, its journals, the template, the transfer record, recovery files, the
// program's temporaries, upload leftovers and editors' backups.
bool isProjectCompanion(const QString& name)
{
    // Compared with the end of the name only, ignoring case: "Site.QPH" and "page.htm~" match,
    // "a.tmp.htm" does not.
    static const char* const kSuffixes[] = {".qph", ".qpa", ".qpt",      "-journal",
                                            "-wal", "-shm", ".recovery", ".pkp-part",
                                            ".tmp", ".bak", "~"};
    for (const char* suffix : kSuffixes) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return name.contains(QLatin1String("qphfiletemp#"), Qt::CaseInsensitive);
}

// A src that names a file beside the page: no scheme, no absolute path, query or escape.
bool isPlainRelative(const QString& src)
{
    // The colon rules out schemes as well as drive letters. An escaped name such as "a%20b.gif" is
    // passed over, not decoded.
    static const QString kMarks = QStringLiteral(":?#%\\");
    for (QChar c : kMarks) {
        if (src.contains(c))
            return false;
    }
    return !src.isEmpty() && !src.startsWith(u'/');
}

// A name of the folder whose file lies elsewhere: a link pointing out, sent never.
bool leadsOut(const QString& folder, const QString& name)
{
    const QString path = folder + name;
    // exists() follows links and is false for a broken one, hence the second test. A name with
    // nothing behind it gives false, so callers can treat it as a missing file.
    return (QFileInfo::exists(path) || isSymbolicLink(path)) && !isInsideFolder(path, folder);
}

Result<SiteFile> describe(const QString& folder, const QString& name, SiteFile::Kind kind)
{
    const QString path = folder + name;
    Result<QByteArray> hash = fileHash(path);
    if (!hash)
        return failureOf(hash);
    return SiteFile{name, kind, QFileInfo(path).size(), hash.value()};
}

QString withName(const char* message, const QString& name)
{
    return QString::fromUtf8(message) + QStringLiteral(" (") + name + u')';
}

// Reads the images a page shows; a page that cannot be read is an error, not an empty page.
// Images whose files lie outside the folder go to `skipped`.
Result<QStringList> imagesOfPage(const QString& folder, const QString& page, QStringList& skipped)
{
    QFile file(folder + page);
    if (!file.open(QIODevice::ReadOnly))
        return failure(withName(msg::kCannotReadFile, page));
    // readAll returns what it got even when reading broke off, so only the error state below tells
    // a cut page from a whole one.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure(withName(msg::kCannotReadFile, page));
    QStringList names;
    for (const QString& src : imageSources(bytes)) {
        if (!isPlainRelative(src))
            continue;
        // Folds "img/../a.gif" to "a.gif", so that different spellings count as one file, and
        // leaves a path that climbs out with ".." at its front, where the next test catches it.
        const QString name = QDir::cleanPath(src);
        if (name.startsWith(QLatin1String("..")) || isProjectCompanion(name) ||
            name.compare(kIndexName, Qt::CaseInsensitive) == 0)
            continue;
        // Must come before isFile(), which follows links and would accept a file outside the
        // folder.
        if (leadsOut(folder, name)) {
            skipped.append(name);
            continue;
        }
        // A missing image is passed over without a word, so a page with a broken picture can still
        // be sent.
        if (!QFileInfo(folder + name).isFile())
            continue;
        names.append(name);
    }
    return names;
}

// Keeps the first of each name in its original order; two pages showing the same outside image
// would otherwise report it twice.
QStringList withoutRepeats(const QStringList& names)
{
    QStringList once;
    QSet<QString> seen;
    for (const QString& name : names) {
        if (!seen.contains(name)) {
            seen.insert(name);
            once.append(name);
        }
    }
    return once;
}

// Walks the site: the listed pages, then the images they show, then index.htm, each file
// once; what is left out is noted on the way.
class SiteCollector {
public:
    explicit SiteCollector(const QString& folder) : folder_(folder) {}

    // A listed page that is not left out must be there, and is read for the images it shows.
    Result<void> addPage(const QString& page)
    {
        if (!firstTime(page) || leftOut(page))
            return {};
        if (!QFileInfo(folder_ + page).isFile())
            return failure(withName(msg::kPageFileMissing, page));
        if (Result<void> added = add(page, SiteFile::Kind::Page); !added)
            return added;
        Result<QStringList> shown = imagesOfPage(folder_, page, leadingOut_);
        if (!shown)
            return failureOf(shown);
        shownImages_.append(shown.value());
        return {};
    }

    // The images the pages added so far show, those not sent already as pages.
    Result<void> addShownImages()
    {
        for (const QString& image : shownImages_) {
            if (!firstTime(image))
                continue;
            if (!isSendableName(image)) {
                unsendable_.append(image);
                continue;
            }
            if (Result<void> added = add(image, SiteFile::Kind::Image); !added)
                return added;
        }
        return {};
    }

    Result<void> addIndex()
    {
        if (!QFileInfo(folder_ + kIndexName).isFile())
            return failure(withName(msg::kPageFileMissing, kIndexName));
        return add(kIndexName, SiteFile::Kind::Index);
    }

    const std::vector<SiteFile>& files() const { return files_; }
    const QStringList& leadingOut() const { return leadingOut_; }
    const QStringList& unsendable() const { return unsendable_; }

private:
    // A companion file goes nowhere without a word; a page whose name is not sendable or
    // lies in a folder is named, and one leading out of the folder is skipped.
    bool leftOut(const QString& page)
    {
        if (isProjectCompanion(page))
            return true;
        if (!isSendableName(page) || page.contains(u'/')) {
            unsendable_.append(page);
            return true;
        }
        if (leadsOut(folder_, page)) {
            leadingOut_.append(page);
            return true;
        }
        return false;
    }

    bool firstTime(const QString& name)
    {
        if (seen_.contains(name))
            return false;
        seen_.insert(name);
        return true;
    }

    Result<void> add(const QString& name, SiteFile::Kind kind)
    {
        Result<SiteFile> file = describe(folder_, name, kind);
        if (!file)
            return failureOf(file);
        files_.push_back(file.value());
        return {};
    }

    QString folder_;
    QSet<QString> seen_;
    std::vector<SiteFile> files_;
    QStringList shownImages_;
    QStringList leadingOut_;
    QStringList unsendable_;
};

} // namespace

bool isSendableName(const QString& name)
{
    return everySegment(name, isSendableSegment);
}

bool isPlainAsciiName(const QString& name)
{
    return isRemoteSafeName(name);
}

bool isRemoteSafeName(const QString& name)
{
    return everySegment(name, isSafeSegment);
}

Result<QByteArray> fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(withName(msg::kCannotReadFile, QFileInfo(path).fileName()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the file through in blocks, so a large one is not held in memory whole.
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return failure(withName(msg::kCannotReadFile, QFileInfo(path).fileName()));
    return hash.result().toHex();
}

Result<std::vector<SiteFile>> collectSiteFiles(const QString& folder, const QStringList& pages,
                                               QStringList* skipped, QStringList* unsendable)
{
    SiteCollector site(folder);
    for (const QString& page : pages) {
        if (Result<void> added = site.addPage(page); !added)
            return failureOf(added);
    }
    if (Result<void> added = site.addShownImages(); !added)
        return failureOf(added);
    if (skipped)
        *skipped = withoutRepeats(site.leadingOut());
    if (unsendable)
        *unsendable = site.unsendable();
    if (leadsOut(folder, kIndexName)) {
        if (skipped)
            skipped->append(kIndexName);
        return site.files();
    }
    if (Result<void> added = site.addIndex(); !added)
        return failureOf(added);
    return site.files();
}

} // namespace pkp
