// SPDX-License-Identifier: GPL-3.0-or-later
#include "staged_file.h"

#include "store_maintenance_messages.h"
#include "store_messages.h"
#include "system_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pkp {

namespace {

constexpr int kCreateAttempts = 16;
constexpr const char* kWriteMarker = "#wrtqphfiletemp#";

QString withReason(const char* lead, const QString& reason)
{
    return QString::fromUtf8(lead) + QStringLiteral(" (") + reason + QLatin1Char(')');
}

QString systemError()
{
    return systemErrorText(errno);
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString journalOf(const QString& path)
{
    return path + QStringLiteral("-journal");
}

// True while `fd` is still the file named `path`: another run may have removed it meanwhile.
bool stillNamed(int fd, const QString& path)
{
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) != 0 || lstat(native(path).constData(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// An unsynced folder entry may vanish in a crash even though the rename returned.
void syncFolderOf(const QString& path)
{
    const int dir = open(native(QFileInfo(path).absolutePath()).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    fsync(dir);
    close(dir);
}

int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
    // Some file systems (FAT media among them) know no such flag: check, then rename.
    struct stat existing {};
    if (lstat(to.constData(), &existing) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.constData(), to.constData());
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, std::size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Removes the file if no live run holds its lock; the lock is held across the removal.
void removeIfAbandoned(const QString& path)
{
    const int fd = open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path)) {
        QFile::remove(journalOf(path));
        unlink(native(path).constData());
    }
    close(fd);
}

} // namespace

StagedFile::~StagedFile()
{
    discard();
}

Result<void> StagedFile::create(const QString& stem)
{
    discard();
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const QString candidate =
            stem + QString::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = open(native(candidate).constData(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return failed(msg::kStagingFailed);
        }
        // Locked at once; a run that swept the name away in between is caught by the check.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, candidate)) {
            fd_ = fd;
            path_ = candidate;
            return {};
        }
        close(fd);
    }
    errno_ = EEXIST;
    return failure(withReason(msg::kStagingFailed, QDir::toNativeSeparators(stem)));
}

Failure StagedFile::failed(const char* lead)
{
    errno_ = errno;
    return failure(withReason(lead, systemErrorText(errno_)));
}

Result<void> StagedFile::write(QByteArrayView bytes)
{
    if (!writeAll(fd_, bytes.data(), bytes.size()))
        return failed(msg::kIoError);
    return {};
}

void StagedFile::keepAccessOf(const QString& target)
{
    struct stat existing {};
    if (lstat(native(target).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        fchmod(fd_, existing.st_mode & 0777);
}

Result<void> StagedFile::copyFrom(const QString& source)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return failure(
            withReason(msg::kTemplateCopyFailed, japaneseSystemError(input.errorString())));
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return failure(
            withReason(msg::kTemplateCopyFailed, japaneseSystemError(input.errorString())));
    if (!writeAll(fd_, bytes.constData(), bytes.size()))
        return failure(withReason(msg::kTemplateCopyFailed, systemError()));
    return {};
}

Result<void> StagedFile::commitOver(const QString& target)
{
    return put(target, true);
}

Result<void> StagedFile::commitAsNew(const QString& target)
{
    return put(target, false);
}

Result<void> StagedFile::put(const QString& target, bool replace)
{
    // The data and what reading it back needs; the name is flushed with its folder.
    if (fdatasync(fd_) != 0)
        return failed(msg::kIoError);
    const QByteArray from = native(path_);
    const QByteArray to = native(target);
    const int rc =
        replace ? std::rename(from.constData(), to.constData()) : renameNoReplace(from, to);
    if (rc != 0) {
        if (errno == EEXIST && !replace) {
            errno_ = EEXIST;
            return failure(withReason(msg::kFileExists, QDir::toNativeSeparators(target)));
        }
        return failed(msg::kRenameFailed);
    }
    syncFolderOf(target);
    close(fd_);
    fd_ = -1;
    path_.clear();
    return {};
}

void StagedFile::discard()
{
    if (fd_ < 0)
        return;
    QFile::remove(journalOf(path_));
    unlink(native(path_).constData());
    close(fd_);
    fd_ = -1;
    path_.clear();
}

namespace {

// The plain files of the folder whose names could be a temporary's: every temporary name
// carries '#'. Read straight from the directory, unsorted: a site folder holds a file per page.
QStringList temporaryNamesIn(const QDir& folder)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder.path()).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (!std::strchr(entry->d_name, '#'))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        struct stat info {};
        const bool plainFile =
            entry->d_type == DT_REG ||
            (entry->d_type == DT_UNKNOWN &&
             ::lstat(QFile::encodeName(folder.filePath(name)).constData(), &info) == 0 &&
             S_ISREG(info.st_mode));
        if (plainFile)
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

// Removes, among the files in `folder`, those `isLeftover` accepts that no live run holds, and
// the journals of such names whose database is gone.
template <typename Accept> void sweep(const QDir& folder, Accept isLeftover)
{
    const QStringList names = temporaryNamesIn(folder);
    const QString journal = QStringLiteral("-journal");
    for (const QString& name : names) {
        if (!name.endsWith(journal) && isLeftover(name))
            removeIfAbandoned(folder.filePath(name));
    }
    // A journal whose database is gone serves nobody.
    for (const QString& name : names) {
        if (!name.endsWith(journal))
            continue;
        const QString database = name.chopped(journal.size());
        if (isLeftover(database) && !QFileInfo::exists(folder.filePath(database)))
            QFile::remove(folder.filePath(name));
    }
}

// Only the random tail a staged file gets: digits and lower-case letters.
bool isRandomTail(QStringView tail)
{
    if (tail.isEmpty())
        return false;
    for (const QChar c : tail) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            !(c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            return false;
    }
    return true;
}

} // namespace

void removeLeftoversIn(const QString& folder, const QStringList& prefixes,
                       const QStringList& markers)
{
    sweep(QDir(folder), [&prefixes, &markers](const QString& name) {
        for (const QString& prefix : prefixes) {
            if (name.startsWith(prefix))
                return true;
        }
        for (const QString& marker : markers) {
            const qsizetype at = name.lastIndexOf(marker);
            if (at > 0 && isRandomTail(QStringView(name).mid(at + marker.size())))
                return true;
        }
        return false;
    });
}

QString writeTempMarker()
{
    return QLatin1String(kWriteMarker);
}

QString writeTempStem(const QString& path)
{
    return path + writeTempMarker();
}

Result<void> writeFileReplacing(const QString& path, QByteArrayView bytes)
{
    StagedFile staged;
    Result<void> done = staged.create(writeTempStem(path));
    if (done) {
        staged.keepAccessOf(path);
        done = staged.write(bytes);
    }
    if (done)
        done = staged.commitOver(path);
    if (!done && staged.failedErrno() != 0)
        return failure(systemErrorText(staged.failedErrno()));
    return done;
}

} // namespace pkp
