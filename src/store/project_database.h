#pragma once

#include "project_types.h"
#include "sqlite_db.h"

#include <QString>

#include <optional>
#include <vector>

namespace pkp {

// The open project file: t_Main with its one record and the pages read through q_Body.
// Held exclusively from open() to close().
class ProjectDatabase {
public:
    enum class Check { TablesOnly, TablesAndRecord };

    // Opens the file exclusively and checks it is a project; on failure nothing stays open.
    bool open(const QString& path, Check check = Check::TablesAndRecord);
    void close();
    bool isOpen() const { return db_.isOpen(); }
    QString lastError() const { return db_.lastError(); }
    QString path() const { return path_; }

    std::optional<MainRecord> readMainRecord();
    std::vector<PageRow> readPages();

    // Gives a fresh template copy its settings record.
    bool addMainRecord(const QString& fileName, const QString& filePath, int htmlCounter);
    bool stampLocation(const QString& fileName, const QString& filePath);
    bool storeHtmlCounter(int htmlCounter);
    // Stores the window's state into t_Main and rewrites t_Body, all in one transaction.
    bool saveProjectRecords(const MainPageState& state);

    Database& database() { return db_; }

private:
    bool hasProjectTables();
    bool hasMainRecord();

    Database db_;
    QString path_;
};

// Local date and time as ISO-8601 text, the form UpdateDate holds.
QString currentUpdateDate();

} // namespace pkp
