// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event_table.h"
#include "history_tables.h"
#include "page_table.h"
#include "project_types.h"
#include "result.h"
#include "settings_table.h"
#include "sqlite_db.h"
#include "whole_file_check.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <sys/types.h>

namespace pkp {

// The open project file: t_Main with its one record and the pages read through q_Body.
// Held exclusively from open() to close().
class ProjectDatabase {
public:
    enum class Check { TablesOnly, TablesAndRecord };

    ProjectDatabase() = default;
    ProjectDatabase(const ProjectDatabase&) = delete;
    ProjectDatabase& operator=(const ProjectDatabase&) = delete;

    // Opens the file exclusively for reading and writing and checks it is a project whose
    // records all read; a read-only file is refused. On failure nothing stays open. A link
    // is opened at the file it names, whose folder is then the project's.
    Result<void> open(const QString& path, Check check = Check::TablesAndRecord);
    void close();
    bool isOpen() const { return db_.isOpen(); }
    QString path() const { return path_; }
    // The folder of the file actually opened, ending with "/": index.htm and the page files
    // go there, whatever folder the file itself records.
    QString folder() const;
    // True when `file` names the open project file itself.
    bool isProjectFile(const QString& file) const;

    Result<MainRecord> readMainRecord();
    // Every page or an error: a read that stopped early never passes for a shorter list.
    Result<std::vector<PageRow>> readPages();
    // The pages the open read whole, handed over once; read again when already taken.
    Result<std::vector<PageRow>> takeLoadedPages();

    // Gives a fresh template copy its settings record.
    Result<void> addMainRecord(const QString& fileName, const QString& filePath, int htmlCounter);
    Result<void> stampLocation(const QString& fileName, const QString& filePath);
    Result<void> storeHtmlCounter(int htmlCounter);
    // Stores the window's fields into t_Main and makes t_Body hold `pages` as rows 1..n,
    // all in one transaction, writing only the rows that differ from the last store.
    // `alongside`, when given, runs inside the same transaction: it is stored with the pages
    // or not at all.
    Result<void> saveProjectRecords(const MainPageState& fields, std::span<const PageRow> pages,
                                    const std::function<Result<void>()>& alongside = {});
    Result<void> saveProjectRecords(const MainPageState& state);

    // The changes of the page list the commits store, so its unchanged rows go uncompared.
    void followPageChanges(const PageChangeLog* changes) { pageTable_.followChanges(changes); }
    // The page history and the bin; nothing of them is read while the project opens.
    HistoryTables& history() { return history_; }
    // The site's settings by name.
    SettingsTable& settings() { return settings_; }
    // What became of the pages, for the index's list of updates.
    EventTable& events() { return events_; }
    // Runs `work` in a transaction of its own: all of it is stored, or nothing.
    Result<void> inTransaction(const std::function<Result<void>()>& work);

private:
    bool hasProjectTables();
    bool hasMainRecord();
    Result<void> readsWhole();
    Result<void> readLoadedPages();
    Result<std::size_t> countStoredPages();
    Result<void> storeMainFields(const MainPageState& fields);
    Result<void> updated(Statement& statement);

    struct FileIdentity {
        dev_t device;
        ino_t inode;
    };

    Database db_;
    QString path_;
    std::optional<FileIdentity> projectFile_;
    PageTable pageTable_{db_};
    WholeFileCheck wholeFileCheck_;
    HistoryTables history_{db_, &wholeFileCheck_};
    SettingsTable settings_{db_};
    EventTable events_{db_};
    std::optional<Statement> mainUpdate_;
    std::optional<std::vector<PageRow>> loaded_;
};

// Where a project file really lies, every link followed, so that its pages, index and
// journal are all beside one file; the path as given when it names nothing.
QString realProjectPath(const QString& path);

// The folder part of a project path, ending with "/"; a bare name lies in the current folder.
QString projectFolderOf(const QString& path);

// Local date and time as ISO-8601 text, the form UpdateDate holds.
QString currentUpdateDate();

} // namespace pkp
