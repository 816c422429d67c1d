// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_list.h"

#include "site_messages.h"

#include <algorithm>
#include <utility>

namespace pkp {

// Holds the page list as a Qt model, with row 0 stored apart from the pages, so page row i is
// element i - 1 of the vector. Each change to the pages is also passed to the change log, by
// vector index and after the vector has changed. Adding, removing and resetting rows happen
// between Qt's begin and end calls, which attached views rely on to stay in step.
QString PageList::newPageTitle()
{
    return QString::fromUtf8(msg::kNewPageTitle);
}

int PageList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

const PageRow& PageList::row(int i) const
{
    if (i == 0 && filled_)
        return newRow_;
    // On an unfilled list row 0 lands here too, and the checked access throws instead of returning
    // a stale entry.
    return pages_.at(std::size_t(i - 1));
}

// Does no range check of its own; setRow and swapRows check their rows before calling it.
PageRow& PageList::at(int i)
{
    return i == 0 ? newRow_ : pages_[std::size_t(i - 1)];
}

QVariant PageList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row(index.row()).title;
    return {};
}

std::vector<PageRow> PageList::pages() const
{
    return pages_;
}

std::span<const PageRow> PageList::pageRows() const
{
    return pages_;
}

void PageList::reset(const QString& reservedFileName, std::vector<PageRow> pages)
{
    beginResetModel();
    // The loaded rows are taken over, not copied: a large site has tens of thousands.
    pages_ = std::move(pages);
    newRow_ = {newPageTitle(), reservedFileName, 1};
    filled_ = true;
    changes_.restart(pages_);
    endResetModel();
    select(-1);
}

void PageList::setRow(int i, const PageRow& row)
{
    if (i < 0 || i >= count())
        return;
    at(i) = row;
    if (i > 0)
        changes_.changedAt(i - 1, pages_);
    Q_EMIT dataChanged(index(i), index(i));
}

void PageList::removeRow(int i)
{
    if (i < 0 || i >= count())
        return;
    // Cleared while the old rows still stand, so listeners to selectionChanged never see a
    // half-changed list.
    select(-1);
    beginRemoveRows({}, i, i);
    // Taking row 0 away moves the first page up into its place.
    if (i == 0 && !pages_.empty())
        newRow_ = std::move(pages_.front());
    // Without pages, removing row 0 empties the list and count() becomes 0. Otherwise one element
    // goes: row 3 erases index 2, and row 0 erases index 0, whose page has just moved into
    // newRow_.
    if (i == 0 && pages_.empty()) {
        filled_ = false;
    } else {
        pages_.erase(pages_.begin() + std::max(i - 1, 0));
        changes_.removedAt(std::max(i - 1, 0), pages_);
    }
    endRemoveRows();
}

void PageList::insertPage(int i, const PageRow& row)
{
    if (!filled_ || i < 1 || i > count())
        return;
    select(-1);
    beginInsertRows({}, i, i);
    pages_.insert(pages_.begin() + (i - 1), row);
    changes_.insertedAt(i - 1, pages_);
    endInsertRows();
}

void PageList::swapRows(int a, int b)
{
    if (a < 0 || b < 0 || a >= count() || b >= count())
        return;
    std::swap(at(a), at(b));
    for (int i : {a, b}) {
        if (i > 0)
            changes_.changedAt(i - 1, pages_);
    }
    Q_EMIT dataChanged(index(std::min(a, b)), index(std::max(a, b)));
}

// Unlike insertPage, this leaves the selected row number as it was, so a selected row 0 stays
// selected and then shows the fresh entry.
void PageList::insertNewPageFromRowZero(const QString& nextReservedFileName)
{
    if (!filled_)
        return;
    beginInsertRows({}, 1, 1);
    pages_.insert(pages_.begin(), newRow_);
    changes_.insertedAt(0, pages_);
    endInsertRows();
    setRow(0, {newPageTitle(), nextReservedFileName, 1});
}

void PageList::select(int i)
{
    const int wanted = (i >= 0 && i < count()) ? i : -1;
    // Selecting the same row again emits nothing.
    if (wanted == selected_)
        return;
    selected_ = wanted;
    Q_EMIT selectionChanged(selected_);
}

} // namespace pkp
