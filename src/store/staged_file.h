#pragma once

#include "result.h"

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
    // Flushes the file to the disk, renames it over `target` in one step and flushes the folder.
    Result<void> commitOver(const QString& target);
    // The same, but fails with kFileExists and leaves `target` alone when it exists by then.
    Result<void> commitAsNew(const QString& target);
    // Removes the file and any journal SQLite left beside it.
    void discard();

private:
    Result<void> put(const QString& target, bool replace);

    QString path_;
    int fd_ = -1;
};

// Removes, in one pass over `folder`, the files no live run holds that are named one of
// `prefixes` + anything, or `<name>` + one of `markers` + a staged file's random tail (with
// their journals); names of any other form are left alone.
void removeLeftoversIn(const QString& folder, const QStringList& prefixes,
                       const QStringList& markers);

} // namespace pkp
