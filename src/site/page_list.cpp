#include "page_list.h"

#include "site_messages.h"

#include <utility>

namespace pkp {

QString PageList::newPageTitle()
{
    return QString::fromUtf8(msg::kNewPageTitle);
}

int PageList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PageList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const PageRow& r = rows_[std::size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return r.title;
    return {};
}

std::vector<PageRow> PageList::pages() const
{
    if (rows_.size() <= 1)
        return {};
    return {rows_.begin() + 1, rows_.end()};
}

std::span<const PageRow> PageList::pageRows() const
{
    if (rows_.size() <= 1)
        return {};
    return std::span<const PageRow>(rows_).subspan(1);
}

void PageList::reset(const QString& reservedFileName, std::vector<PageRow> pages)
{
    beginResetModel();
    // The loaded rows are taken over, not copied: a large site has tens of thousands.
    rows_ = std::move(pages);
    rows_.insert(rows_.begin(), {newPageTitle(), reservedFileName, 1});
    endResetModel();
    select(-1);
}

void PageList::setRow(int i, const PageRow& row)
{
    if (i < 0 || i >= count())
        return;
    rows_[std::size_t(i)] = row;
    Q_EMIT dataChanged(index(i), index(i));
}

void PageList::removeRow(int i)
{
    if (i < 0 || i >= count())
        return;
    select(-1);
    beginRemoveRows({}, i, i);
    rows_.erase(rows_.begin() + i);
    endRemoveRows();
}

void PageList::swapRows(int a, int b)
{
    if (a < 0 || b < 0 || a >= count() || b >= count())
        return;
    std::swap(rows_[std::size_t(a)], rows_[std::size_t(b)]);
    Q_EMIT dataChanged(index(std::min(a, b)), index(std::max(a, b)));
}

void PageList::insertNewPageFromRowZero(const QString& nextReservedFileName)
{
    if (rows_.empty())
        return;
    beginInsertRows({}, 1, 1);
    rows_.insert(rows_.begin() + 1, rows_.front());
    endInsertRows();
    setRow(0, {newPageTitle(), nextReservedFileName, 1});
}

void PageList::select(int i)
{
    const int wanted = (i >= 0 && i < count()) ? i : -1;
    if (wanted == selected_)
        return;
    selected_ = wanted;
    Q_EMIT selectionChanged(selected_);
}

} // namespace pkp
