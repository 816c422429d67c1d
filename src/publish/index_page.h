// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link_block.h"
#include "page_head.h"
#include "project_types.h"
#include "text_file.h"

#include <span>

namespace pkp {

// One line of the list of updates: the date as shown (YYYY/MM/DD), the page's file (empty for
// a deleted page, which has no link) and title, and what happened ("追加", "更新", "削除").
struct IndexEvent {
    QString date;
    QString fileName;
    QString title;
    QString what;
};

// What the site's settings add below the list of pages; nothing while both are off, and
// nothing of a list that has no events yet.
struct IndexExtras {
    bool whatsNew = false;
    std::vector<IndexEvent> events; // newest first, as many as are shown
    bool lastUpdated = false;
    QString lastDate; // the newest event's date; empty: no line

    bool any() const
    {
        return (whatsNew && !events.empty()) || (lastUpdated && !lastDate.isEmpty());
    }
};

// The bytes of index.htm, CR LF after every line, from already trimmed fields and the pages
// (rows 1..n). The first marked alignment decides the wrapper: 1 <center>, 3 <div
// align=right>, else none. The pages of `fields` itself are not looked at.
QByteArray indexPageBytes(const MainPageState& fields, std::span<const PageRow> pages,
                          const PageHead& head = {}, const IndexExtras& extras = {});
QByteArray indexPageBytes(const MainPageState& state);

// Writes index.htm commit after commit, keeping the link lines and the page it built last:
// a large site's index is megabytes, and most commits change one line of it or none. Owned
// with the open project, like its page table.
class IndexPageWriter {
public:
    Result<void> write(const QString& folder, const MainPageState& fields,
                       std::span<const PageRow> pages, const PageHead& head = {},
                       const IndexExtras& extras = {});
    // The changes of the list the pages come from, so its unchanged lines go uncompared.
    void followChanges(const PageChangeLog* changes) { links_.followChanges(changes); }

private:
    LinkBlock links_;
    QByteArray buffer_;
    // The page around the link lines as last built, and where the lines stand in buffer_.
    QByteArray frame_;
    qsizetype linksAt_ = -1;
    QByteArray spareFrame_;
};

// Writes folder + "index.htm"; folder ends with the separator.
Result<void> writeIndexPage(const QString& folder, const MainPageState& fields,
                            std::span<const PageRow> pages, const PageHead& head = {},
                            const IndexExtras& extras = {});
Result<void> writeIndexPage(const QString& folder, const MainPageState& state);

} // namespace pkp
