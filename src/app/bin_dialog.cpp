// SPDX-License-Identifier: GPL-3.0-or-later
#include "bin_dialog.h"

#include "bin_messages.h"
#include "prompter.h"
#include "site.h"
#include "text.h"
#include "widget_kit.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pkp {

// Shows the deleted pages as rows of a tree and restores or purges the selected one. refill()
// reads the entries from the site into entries_ and makes one row for each in the same order, so a
// row's index is also the index of its entry. Both actions look up their entry through
// selectedEntry(), change the site and call refill() again, so the list follows what the site
// holds after each attempt.
BinDialog::BinDialog(BinContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context))
{
    setObjectName(QStringLiteral("frm_Bin"));
    setWindowTitle(text(msg::kBinTitle));
    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lst_Bin"));
    list_->setAccessibleName(text(msg::kBinListName));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({text(msg::kBinColumnTime), text(msg::kBinColumnTitle),
                            text(msg::kBinColumnFile), text(msg::kBinColumnText)});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list_, 1);

    auto* buttons = new QDialogButtonBox(this);
    restore_ = addDialogButton(buttons, "cmd_Restore", msg::kBinRestore);
    purge_ = addDialogButton(buttons, "cmd_Purge", msg::kBinPurge);
    QPushButton* close = addDialogButton(buttons, "cmd_Close", msg::kBinClose);
    layout->addWidget(buttons);

    connect(list_, &QTreeWidget::currentItemChanged, this, &BinDialog::selectionMoved);
    connect(restore_, &QPushButton::clicked, this, &BinDialog::restoreSelected);
    connect(purge_, &QPushButton::clicked, this, &BinDialog::purgeSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 400);
    centreOnFirstShow(this);
    // refill() ends in selectionMoved(), which uses restore_ and purge_, so it has to run after
    // both buttons exist.
    refill();
    list_->setFocus();
}

void BinDialog::refill()
{
    Result<std::vector<BinEntry>> entries = context_.site.binEntries();
    if (!entries)
        context_.prompter.showWarning(text(msg::kBinUnreadable) + entries.error() +
                                      QLatin1Char(')'));
    // A failed read leaves entries_ empty after the warning, so the window opens with an empty
    // list instead of stale rows.
    entries_ = entries ? std::move(*entries) : std::vector<BinEntry>();
    list_->clear();
    for (const BinEntry& entry : entries_) {
        // The tree owns the item. Rows must stay in the order of entries_: sorting the widget
        // would make selectedEntry() pick the wrong page.
        new QTreeWidgetItem(list_, {shownTime(entry.deletedAt), entry.row.title, entry.row.fileName,
                                    firstTextLine(entry)});
    }
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    // An empty list gets no current item, so this direct call makes sure both buttons end up
    // disabled.
    selectionMoved();
}

const BinEntry* BinDialog::selectedEntry() const
{
    QTreeWidgetItem* current = list_->currentItem();
    const int index = current ? list_->indexOfTopLevelItem(current) : -1;
    // The pointer leads into entries_ and is good only until the next refill() replaces that
    // vector.
    return index >= 0 ? &entries_[std::size_t(index)] : nullptr;
}

void BinDialog::selectionMoved()
{
    const bool any = selectedEntry() != nullptr;
    restore_->setEnabled(any);
    purge_->setEnabled(any);
}

void BinDialog::restoreSelected()
{
    const BinEntry* entry = selectedEntry();
    if (!entry)
        return;
    const QString notice = restoredColorNotice(*entry);
    const Result<CommitResult> restored = context_.site.restoreFromBin(entry->id);
    if (!restored) {
        context_.prompter.showWarning(restored.error());
    } else {
        context_.showCommit(*restored);
        // The notice is told only when the commit was both accepted and stored; otherwise the page
        // has not come back and the notice would mislead.
        if (!notice.isEmpty() && restored->accepted() && restored->stored)
            context_.prompter.showWarning(notice);
    }
    refill();
}

void BinDialog::purgeSelected()
{
    const BinEntry* entry = selectedEntry();
    // Without a selection the question is never asked. Any answer but yes leaves the bin as it is.
    if (!entry || context_.prompter.askYesNoDefaultNo(text(msg::kAskPurge)) != AnswerYes)
        return;
    if (const Result<void> purged = context_.site.purgeFromBin(entry->id); !purged)
        context_.prompter.showWarning(purged.error());
    // Runs after a failure too, so the rows show what the bin holds now.
    refill();
}

} // namespace pkp
