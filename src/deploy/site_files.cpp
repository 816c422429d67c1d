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

namespace pkp {

namespace {

const QString kIndexName = QStringLiteral("index.htm");

bool isSafeSegment(QStringView segment)
{
    if (segment.isEmpty() || segment.startsWith(u'.'))
        return false;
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

// The project file, its journals, the template, the transfer record, recovery files, the
// program's temporaries, upload leftovers and editors' backups.
bool isProjectCompanion(const QString& name)
{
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
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure(withName(msg::kCannotReadFile, page));
    QStringList names;
    for (const QString& src : imageSources(bytes)) {
        if (!isPlainRelative(src))
            continue;
        const QString name = QDir::cleanPath(src);
        if (name.startsWith(QLatin1String("..")) || isProjectCompanion(name) ||
            name.compare(kIndexName, Qt::CaseInsensitive) == 0)
            continue;
        if (leadsOut(folder, name)) {
            skipped.append(name);
            continue;
        }
        if (!QFileInfo(folder + name).isFile())
            continue;
        names.append(name);
    }
    return names;
}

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

} // namespace

bool isSendableName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QStringView segment : QStringView(name).split(u'/')) {
        if (!isSendableSegment(segment))
            return false;
    }
    return true;
}

bool isPlainAsciiName(const QString& name)
{
    return isRemoteSafeName(name);
}

bool isRemoteSafeName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QStringView segment : QStringView(name).split(u'/')) {
        if (!isSafeSegment(segment))
            return false;
    }
    return true;
}

Result<QByteArray> fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(withName(msg::kCannotReadFile, QFileInfo(path).fileName()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return failure(withName(msg::kCannotReadFile, QFileInfo(path).fileName()));
    return hash.result().toHex();
}

Result<std::vector<SiteFile>> collectSiteFiles(const QString& folder, const QStringList& pages,
                                               QStringList* skipped, QStringList* unsendable)
{
    QStringList badNames;
    std::vector<SiteFile> files;
    QStringList images;
    QStringList out;
    QSet<QString> seen;
    for (const QString& page : pages) {
        if (seen.contains(page))
            continue;
        seen.insert(page);
        if (isProjectCompanion(page))
            continue;
        if (!isSendableName(page) || page.contains(u'/')) {
            badNames.append(page);
            continue;
        }
        if (leadsOut(folder, page)) {
            out.append(page);
            continue;
        }
        if (!QFileInfo(folder + page).isFile())
            return failure(withName(msg::kPageFileMissing, page));
        Result<SiteFile> file = describe(folder, page, SiteFile::Kind::Page);
        if (!file)
            return failureOf(file);
        files.push_back(file.value());
        Result<QStringList> shown = imagesOfPage(folder, page, out);
        if (!shown)
            return failureOf(shown);
        images.append(shown.value());
    }
    for (const QString& image : images) {
        if (seen.contains(image))
            continue;
        seen.insert(image);
        if (!isSendableName(image)) {
            badNames.append(image);
            continue;
        }
        Result<SiteFile> file = describe(folder, image, SiteFile::Kind::Image);
        if (!file)
            return failureOf(file);
        files.push_back(file.value());
    }
    if (skipped)
        *skipped = withoutRepeats(out);
    if (unsendable)
        *unsendable = badNames;
    if (leadsOut(folder, kIndexName)) {
        if (skipped)
            skipped->append(kIndexName);
        return files;
    }
    if (!QFileInfo(folder + kIndexName).isFile())
        return failure(withName(msg::kPageFileMissing, kIndexName));
    Result<SiteFile> index = describe(folder, kIndexName, SiteFile::Kind::Index);
    if (!index)
        return failureOf(index);
    files.push_back(index.value());
    return files;
}

} // namespace pkp
