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

// Lists page versions and reads the text of the one selected through the callback it was given. A
// selection change runs showSelected(), which keeps a successfully read version in shown_;
// takeSelected() copies that into chosen_ and accepts the dialog. showPageVersions() runs the
// whole exchange: it fetches the summaries, runs the dialog, and passes a chosen version to the
// editor. A row's position in the list is also its index in versions_, so the two must keep the
// same order.
VersionsDialog::VersionsDialog(std::vector<VersionSummary> versions, VersionReader read,
                               QWidget* parent)
    : QDialog(parent), versions_(std::move(versions)), read_(std::move(read))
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
    // Rows are added in the order of versions_ and the list is not sorted afterwards;
    // selectedIndex() relies on this to find the id to read.
    for (const VersionSummary& version : versions_) {
        const QString size =
            version.textLength ? locale.toString(*version.textLength) + text(msg::kVersionsSizeUnit)
                               : text(msg::kVersionsTooLarge);
        new QTreeWidgetItem(list_, {shownTime(version.savedAt), version.title, size});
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

    // Connected before the first row is made current below, so that this selection already loads
    // its text.
    connect(list_, &QTreeWidget::currentItemChanged, this, &VersionsDialog::showSelected);
    connect(list_, &QTreeWidget::itemActivated, this, &VersionsDialog::takeSelected);
    connect(restore_, &QPushButton::clicked, this, &VersionsDialog::takeSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 480);
    centreOnFirstShow(this);
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    // An empty list makes no selection change, so this call is what disables the restore button
    // and leaves the view blank there.
    showSelected();
    list_->setFocus();
}

int VersionsDialog::selectedIndex() const
{
    // With no current row the result is -1, which showSelected() takes as nothing to read.
    QTreeWidgetItem* current = list_->currentItem();
    return current ? list_->indexOfTopLevelItem(current) : -1;
}

void VersionsDialog::showSelected()
{
    const int index = selectedIndex();
    // Dropped before reading, so a failed read cannot leave the previous row's version to be
    // chosen under the new selection.
    shown_.reset();
    QString shownText;
    if (index >= 0) {
        Result<PageVersion> version = read_(versions_[std::size_t(index)].id);
        if (version)
            shown_ = std::move(*version);
        // The version has been moved into shown_ by now, so the text is taken from there; on
        // failure the error stands in its place.
        shownText = version ? shown_->text : version.error();
    }
    restore_->setEnabled(shown_.has_value());
    view_->setPlainText(shownText);
}

void VersionsDialog::takeSelected()
{
    // Activating a row in the list also comes here, whatever the state of the restore button, so a
    // row whose version could not be read has to be turned away.
    if (!shown_)
        return;
    chosen_ = shown_;
    accept();
}

void showPageVersions(PageEditor& editor, PageSession& session, Prompter& prompter,
                      WindowRunner& windows)
{
    Result<std::vector<VersionSummary>> versions = session.versionSummaries();
    if (!versions) {
        prompter.showWarning(text(msg::kVersionsUnreadable) + versions.error() + QLatin1Char(')'));
        return;
    }
    // The reader holds the session by reference, which is enough because the dialog ends with this
    // function.
    VersionsDialog dialog(
        std::move(*versions), [&session](std::int64_t id) { return session.versionToShow(id); },
        &editor);
    windows.run(dialog);
    // Only takeSelected() sets the chosen version, so closing the dialog any other way leaves the
    // editor untouched.
    if (dialog.chosen())
        editor.putBackVersion(draftOf(*dialog.chosen()));
}

} // namespace pkp
