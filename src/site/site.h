// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commit.h"
#include "history_tables.h"
#include "index_page.h"
#include "page_head.h"
#include "page_list.h"
#include "project_database.h"
#include "project_opening.h"
#include "recovery.h"
#include "result.h"
#include "site_events.h"
#include "site_rewrite.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pkp {

class PageSession;
class Prompter;

// What HTML > ｻｲﾄの設定 shows and changes.
struct SiteSettings {
    PageHead head;
    IndexOptions options;

    bool operator==(const SiteSettings&) const = default;
};

// What storing the chosen settings came to: nothing to do, a commit to rewrite index.htm, or
// a rewrite of every file first.
enum class SettingsChange { None, Stored, RewriteDue };

// The open project: its file, its page list, index.htm as the last commit wrote it, what is
// kept for recovery, and the main fields the window last handed over. Every command on the
// project runs here; the windows show it and forward what the user asks.
class Site {
public:
    // `templatePath`: the template new projects are made from and old ones converted with;
    // `busy` marks the slow steps (never around a question).
    explicit Site(QString templatePath, BusyHook busy = {});
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    bool isOpen() const { return database_.isOpen(); }
    QString path() const { return database_.path(); }
    QString folder() const { return database_.folder(); }
    // The main window's caption for the open project: the program's name and the recorded
    // FileName (the path opened when the record cannot be read).
    QString caption();

    ProjectDatabase& database() { return database_; }
    const ProjectDatabase& database() const { return database_; }
    PageList& pages() { return pages_; }
    const PageList& pages() const { return pages_; }
    Recovery& recovery() { return recovery_; }
    // The page files of the list, in index order.
    QStringList pageFileNames() const;

    // File > open, every refusal told through `prompter`. Once the project is open for editing
    // the page list holds its pages, none selected, and `loaded` keeps its record for the
    // window (the pages taken into the list).
    OpenOutcome open(const QString& path, Prompter& prompter);
    // File > new on `path`: before the fresh copy opens, the page list is emptied and
    // `showEmpty` shows the fields of a new project. True when the new project is open.
    bool create(const QString& path, Prompter& prompter,
                const std::function<void(const MainRecord&)>& showEmpty = {});
    void close() { database_.close(); }

    // The main fields as the window shows them; the pages of `fields` are not looked at.
    const MainPageState& fields() const { return fields_; }
    void setFields(const MainPageState& fields);
    // Stores the fields and the page list into the open project and rewrites index.htm, with
    // `alongside` in the same transaction. Once accepted, the fields are the trimmed ones the
    // window shows back (nothing is stored before a project was loaded); once they are stored,
    // a copy kept for recovery goes.
    CommitResult commit(const std::function<Result<void>()>& alongside = {});
    CommitResult commit(const MainPageState& fields);
    // True while a commit runs: a focus leaving a box then commits nothing more.
    bool committing() const { return committing_; }

    // The bin, each step committed with the fields as they stand.
    Result<CommitResult> deleteIntoBin(int row);
    Result<CommitResult> restoreFromBin(std::int64_t id);
    Result<void> purgeFromBin(std::int64_t id);
    Result<std::vector<BinEntry>> binEntries();

    // Selects the row of the page whose file is `fileName` (the last, should two hold it);
    // false when no page does.
    bool selectPageFile(const QString& fileName);
    // The editor's session on the selected row of the page list (row 0: a new page).
    PageSession pageSession();
    // Whether the editor may open on the selected row; a refusal is told.
    bool mayOpenEditor(bool withDraft, Prompter& prompter) const;
    // The editor's unsaved page on the selected row, kept for the next start.
    void keepDraft(const PageDraft& page);
    // At the opening: a kept page to open in the editor, its row selected.
    std::optional<KeptPage> offerDraft(Prompter& prompter);

    // The site settings: the head every file carries, what the index shows below its list,
    // and the rewrite that gives the files their head.
    PageHead head();
    SiteSettings settings();
    // Stores what differs from the settings as they stand; a head changed, or one a rewrite
    // has not yet reached every file with, asks for the rewrite.
    Result<SettingsChange> storeSettings(const SiteSettings& chosen);
    bool headRewritePending();
    Result<RewriteEnd> rewriteHeads(const RewriteProceed& proceed = {});
    Result<RobotsFile> updateRobotsFile(bool wanted);

private:
    QString templatePath_;
    BusyHook busy_;
    ProjectDatabase database_;
    IndexPageWriter index_; // index.htm as the last commit wrote it
    PageList pages_;
    Recovery recovery_{database_};
    MainPageState fields_;
    bool committing_ = false;
};

} // namespace pkp
