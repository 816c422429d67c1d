// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace pkp {

// A file built beside the one it will replace, under a name no other run can use
// (`stem` + a random tail). Its creator holds an advisory lock on it for as long as it lives,
// so a leftover whose lock is free belongs to a run that has ended. Removed when destroyed
// unless it was put in place.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates an empty file named `stem` + a random tail, in `stem`'s folder.
    Result<void> create(const QString& stem);
    QString path() const { return path_; }

    // Fills the (still empty) file with the bytes of `source`.
    Result<void> copyFrom(const QString& source);
    // Adds `bytes` to the file, all of them or a failure.
    Result<void> write(QByteArrayView bytes);
    // Gives the file the access rights of `target` when that is a plain file (never a link's).
    void keepAccessOf(const QString& target);
    // Flushes the file to the disk, renames it over `target` in one step and flushes the folder.
    Result<void> commitOver(const QString& target);
    // The same, but fails with kFileExists and leaves `target` alone when it exists by then.
    Result<void> commitAsNew(const QString& target);
    // Removes the file and any journal SQLite left beside it.
    void discard();
    // The system's error number of the step that failed last, for callers that word it alone.
    int failedErrno() const { return errno_; }

private:
    Result<void> put(const QString& target, bool replace);

    Failure failed(const char* lead);

    QString path_;
    int fd_ = -1;
    int errno_ = 0;
};

// The stem of the temporary a whole-file write of `path` stages under; the sweep at open
// knows its marker.
QString writeTempStem(const QString& path);
// The marker of those temporaries, for the sweep.
QString writeTempMarker();

// Writes `bytes` to a staged file beside `path` and renames it over `path`: an old file is
// replaced only by a complete new one, and a symbolic link at that name is replaced itself,
// never written through. Fails with the system's reason alone.
Result<void> writeFileReplacing(const QString& path, QByteArrayView bytes);

// Removes, in one pass over `folder`, the files no live run holds that are named one of
// `prefixes` + anything, or `<name>` + one of `markers` + a staged file's random tail (with
// their journals); names of any other form are left alone.
void removeLeftoversIn(const QString& folder, const QStringList& prefixes,
                       const QStringList& markers);

} // namespace pkp
