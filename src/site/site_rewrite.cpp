// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_rewrite.h"

#include "folder_bounds.h"
#include "page_file.h"
#include "project_database.h"
#include "site_settings.h"
#include "system_errors.h"

#include <QFile>
#include <QFileInfo>

namespace pkp {

namespace {

// The file's bytes when it is a file of the folder; none when it is missing or a link out of
// it. A bare name that is no link lies in the folder: only a link needs its target looked up.
Result<std::optional<QByteArray>> readSiteFile(const QString& folder, const QString& name)
{
    const QString path = folder + name;
    const QFileInfo info(path);
    if (!info.isFile() || (info.isSymLink() && !isInsideFolder(path, folder)))
        return std::optional<QByteArray>{};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(japaneseSystemError(file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure(japaneseSystemError(file.errorString()));
    return std::optional<QByteArray>{std::move(bytes)};
}

// The page file as it should be with `head`; none when it is to be left alone.
std::optional<QByteArray> reheaded(const QByteArray& bytes, const PageRow* row,
                                   const PageHead& head)
{
    if (std::optional<QByteArray> spliced = withHeadLines(bytes, head))
        return spliced;
    if (!row)
        return std::nullopt;
    const QString fileText = decodeCp932(bytes);
    if (!fileText.contains(QLatin1StringView(kStartMarker)))
        return std::nullopt;
    return encodeCp932(pageFileText(row->title, row->color, pageTextFromFile(fileText), head));
}

Result<void> rewriteOne(const QString& folder, const QString& name, const PageRow* row,
                        const PageHead& head)
{
    const Result<std::optional<QByteArray>> bytes = readSiteFile(folder, name);
    if (!bytes)
        return failureOf(bytes);
    if (!bytes->has_value())
        return {};
    const std::optional<QByteArray> wanted = reheaded(**bytes, row, head);
    if (!wanted || *wanted == **bytes)
        return {};
    return writeFileBytes(folder + name, *wanted);
}

} // namespace

Result<RewriteEnd> rewriteSiteHeads(ProjectDatabase& database, std::span<const PageRow> pages,
                                    const RewriteProceed& proceed)
{
    const PageHead head = siteHeadOf(database);
    const QString folder = database.folder();
    const int total = int(pages.size()) + 1;
    for (int done = 0; done < total; ++done) {
        if (proceed && !proceed(done, total))
            return RewriteEnd::Stopped;
        const PageRow* row = done < int(pages.size()) ? &pages[std::size_t(done)] : nullptr;
        const QString name = row ? row->fileName : QStringLiteral("index.htm");
        // Only the site's own files; the project file, under whatever name, reads as none of
        // them and is left alone.
        if ((row && !isPageFileName(name)) || (!row && database.isProjectFile(folder + name)))
            continue;
        if (Result<void> written = rewriteOne(folder, name, row, head); !written)
            return failure(name + QStringLiteral(": ") + written.error());
    }
    if (proceed)
        (void)proceed(total, total);
    if (Result<void> recorded = storeHeadWritten(database, head); !recorded)
        return failureOf(recorded);
    return RewriteEnd::Done;
}

Result<RobotsFile> updateRobotsFile(const QString& folder, bool wanted)
{
    const QString path = folder + QLatin1String(kRobotsFileName);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        if (!wanted)
            return RobotsFile::Unchanged;
        if (Result<void> written = writeFileBytes(path, robotsFileContent()); !written)
            return failureOf(written);
        return RobotsFile::Written;
    }
    // A link or anything but the program's own bytes is the user's.
    bool ours = false;
    if (!info.isSymLink() && info.isFile() && info.size() == robotsFileContent().size()) {
        QFile file(path);
        ours = file.open(QIODevice::ReadOnly) && file.readAll() == robotsFileContent();
    }
    if (!ours)
        return wanted ? RobotsFile::TheirsLeft : RobotsFile::Unchanged;
    if (wanted)
        return RobotsFile::Unchanged;
    QFile file(path);
    if (!file.remove())
        return failure(japaneseSystemError(file.errorString()));
    return RobotsFile::Removed;
}

} // namespace pkp
