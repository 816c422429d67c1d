// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history_tables.h"
#include "page_bin.h"

#include <QDialog>

#include <functional>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace pkp {

class Prompter;
class Site;

// What the bin's window works on: the open site, whose commits store the fields it holds.
struct BinContext {
    Site& site;
    Prompter& prompter;
    std::function<void(const CommitResult&)> showCommit; // the commit's warnings, as after any
};

// 編集 > 削除したﾍﾟｰｼﾞ: the deleted pages, newest first. 元に戻す lists the selected one again
// at row 1; 完全に削除 removes it for good after a question; 閉じる closes.
class BinDialog : public QDialog {
    Q_OBJECT
public:
    explicit BinDialog(BinContext context, QWidget* parent = nullptr);

private:
    void refill();
    void selectionMoved();
    void restoreSelected();
    void purgeSelected();
    const BinEntry* selectedEntry() const;

    BinContext context_;
    std::vector<BinEntry> entries_;
    QTreeWidget* list_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* purge_ = nullptr;
};

} // namespace pkp
