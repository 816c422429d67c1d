// SPDX-License-Identifier: GPL-3.0-or-later
#include "versions_dialog.h"

#include "page_editor.h"
#include "page_history.h"
#include "page_session.h"
#include "prompter.h"
#include "text.h"
#include "ui_metrics.h"
#include "versions_messages.h"
#include "widget_kit.h"
#include "window_runner.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pkp {

VersionsDialog::VersionsDialog(std::vector<PageVersion> versions, QWidget* parent)
    : QDialog(parent), versions_(std::move(versions))
{
    setObjectName(QStringLiteral("frm_Versions"));
    setWindowTitle(text(msg::kVersionsTitle));
    auto* layout = new QVBoxLayout(this);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lst_Versions"));
    list_->setAccessibleName(text(msg::kVersionsListName));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({text(msg::kVersionsColumnTime), text(msg::kVersionsColumnTitle),
                            text(msg::kVersionsColumnSize)});
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    for (const PageVersion& version : versions_) {
        new QTreeWidgetItem(list_,
                            {shownTime(version.savedAt), version.title,
                             locale.toString(version.text.size()) + text(msg::kVersionsSizeUnit)});
    }
    // Fitted once to what the list holds: a mode that fits them at every layout measures
    // every row again each time.
    list_->header()->resizeSections(QHeaderView::ResizeToContents);
    layout->addWidget(list_);

    view_ = new QPlainTextEdit(this);
    view_->setObjectName(QStringLiteral("txt_Version"));
    view_->setAccessibleName(text(msg::kVersionsViewName));
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(namedFont(kMincho, 11.25));
    view_->setTabChangesFocus(true);
    layout->addWidget(view_, 1);

    auto* buttons = new QDialogButtonBox(this);
    restore_ = addDialogButton(buttons, "cmd_Restore", msg::kVersionsRestore);
    QPushButton* close = addDialogButton(buttons, "cmd_Close", msg::kVersionsClose);
    layout->addWidget(buttons);

    connect(list_, &QTreeWidget::currentItemChanged, this, &VersionsDialog::showSelected);
    connect(list_, &QTreeWidget::itemActivated, this, &VersionsDialog::takeSelected);
    connect(restore_, &QPushButton::clicked, this, &VersionsDialog::takeSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 480);
    centreOnFirstShow(this);
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    showSelected();
    list_->setFocus();
}

int VersionsDialog::selectedIndex() const
{
    QTreeWidgetItem* current = list_->currentItem();
    return current ? list_->indexOfTopLevelItem(current) : -1;
}

void VersionsDialog::showSelected()
{
    const int index = selectedIndex();
    restore_->setEnabled(index >= 0);
    view_->setPlainText(index >= 0 ? versions_[std::size_t(index)].text : QString());
}

void VersionsDialog::takeSelected()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    chosen_ = versions_[std::size_t(index)];
    accept();
}

void showPageVersions(PageEditor& editor, PageSession& session, Prompter& prompter,
                      WindowRunner& windows)
{
    Result<std::vector<PageVersion>> versions = session.versions();
    if (!versions) {
        prompter.showWarning(text(msg::kVersionsUnreadable) + versions.error() + QLatin1Char(')'));
        return;
    }
    VersionsDialog dialog(std::move(*versions), &editor);
    windows.run(dialog);
    if (dialog.chosen())
        editor.restoreDraft(draftOf(*dialog.chosen()));
}

} // namespace pkp
