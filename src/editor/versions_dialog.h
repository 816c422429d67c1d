// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history_tables.h"

#include "result.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace pkp {

class PageEditor;
class PageSession;
class Prompter;
class WindowRunner;
struct PageDraft;

// ﾌｧｲﾙ > 以前の版: the open page's earlier versions, newest first, with the selected one's
// text to read, fetched by `read` when it is selected: a text is read only when shown. 戻す
// closes the dialog with that version chosen; 閉じる chooses none. A version that cannot be
// read, or is too large for the editor, shows why in place of its text and cannot be chosen.
class VersionsDialog : public QDialog {
    Q_OBJECT
public:
    using VersionReader = std::function<Result<PageVersion>(std::int64_t id)>;
    VersionsDialog(std::vector<VersionSummary> versions, VersionReader read,
                   QWidget* parent = nullptr);

    // The version to put back into the editor, after 戻す.
    const std::optional<PageVersion>& chosen() const { return chosen_; }

private:
    void showSelected();
    void takeSelected();
    int selectedIndex() const;

    std::vector<VersionSummary> versions_;
    VersionReader read_;
    std::optional<PageVersion> shown_;
    std::optional<PageVersion> chosen_;
    QTreeWidget* list_ = nullptr;
    QPlainTextEdit* view_ = nullptr;
    QPushButton* restore_ = nullptr;
};

// Shows the dialog over the editor through `windows` and puts the chosen version into the
// editor as an unsaved change that one undo takes back. A failure to read the versions is
// shown instead.
void showPageVersions(PageEditor& editor, PageSession& session, Prompter& prompter,
                      WindowRunner& windows);

} // namespace pkp
