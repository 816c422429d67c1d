// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_changes.h"
#include "project_types.h"

#include <QAbstractListModel>

#include <span>
#include <vector>

namespace pkp {

// The page list: row 0 is the pseudo-entry "＜新規＞" holding the reserved file name,
// rows 1..n are the pages in index order. Title, file name and colour of a row travel
// together, and there is one selected row (-1 for none).
class PageList : public QAbstractListModel {
    Q_OBJECT
public:
    static QString newPageTitle();

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int count() const { return filled_ ? int(pages_.size()) + 1 : 0; }
    bool isEmpty() const { return !filled_; }
    const PageRow& row(int i) const;
    std::vector<PageRow> pages() const;        // rows 1..n
    std::span<const PageRow> pageRows() const; // rows 1..n, without a copy

    // Row 0 reserving `reservedFileName`, then the pages; no row selected.
    void reset(const QString& reservedFileName, std::vector<PageRow> pages);
    void setRow(int i, const PageRow& row);
    void removeRow(int i); // leaves no row selected
    // Puts a page in as row i (1 or more), the rows from i on moving down; nothing selected.
    void insertPage(int i, const PageRow& row);
    void swapRows(int a, int b);
    // The page saved in row 0 becomes row 1; row 0 reserves the next name.
    void insertNewPageFromRowZero(const QString& nextReservedFileName);

    int selectedRow() const { return selected_; }
    // Which pages each change touched, for the copies kept of the list.
    const PageChangeLog& changes() const { return changes_; }
    void select(int i); // -1 clears; out-of-range rows clear too

Q_SIGNALS:
    void selectionChanged(int row);

private:
    PageRow& at(int i);

    // Row 0 is kept apart, so the loaded pages are taken over as they come.
    PageRow newRow_;
    std::vector<PageRow> pages_;
    PageChangeLog changes_;
    bool filled_ = false;
    int selected_ = -1;
};

} // namespace pkp
