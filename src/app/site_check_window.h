// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link_check.h"
#include "project_types.h"
#include "site_inspection.h"

#include <QDialog>
#include <QHash>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pkp {

class Prompter;

// What the site check works on: the open project's folder and pages.
struct SiteCheckContext {
    Prompter& prompter;
    QString folder; // ending with "/"
    std::vector<PageRow> pages;
    LinkChecking checkLinks; // empty: outside links say why they cannot be checked
};

// A place of a page the user chose to go to.
struct SitePlace {
    QString file;
    int line = 1; // in the page text
};

// ﾌｧｲﾙ > ｻｲﾄの点検: every fault of the site's pages with its page and line, advice after them.
// Return or a double click on a row closes the window with that place chosen. Outside links are
// fetched off this thread; キャンセル ends them.
class SiteCheckWindow : public QDialog {
    Q_OBJECT
public:
    explicit SiteCheckWindow(SiteCheckContext context, QWidget* parent = nullptr);
    ~SiteCheckWindow() override;

    void setCheckExternal(bool on);
    bool checkExternal() const;
    // Lists the findings as they are now; outside links too when the box is ticked.
    void runCheck();
    bool fetching() const { return worker_.joinable(); }
    const std::optional<SitePlace>& chosen() const { return chosen_; }

    void done(int result) override;

private:
    void list(const SiteInspection& found);
    QTreeWidgetItem* rowOf(const SiteFinding& finding) const;
    void addRow(const SiteFinding& finding);
    void showSummary();
    void startFetch(std::vector<ExternalLink> links);
    void fetched(const std::vector<ExternalLink>& links,
                 const Result<std::vector<LinkAnswer>>& answers);
    void stopFetch();
    void choose(QTreeWidgetItem* item);
    QString pageCaption(const QString& file) const;

    SiteCheckContext context_;
    QTreeWidget* list_;
    QCheckBox* external_;
    QPushButton* run_;
    QPushButton* cancel_;
    QLabel* status_;
    int faults_ = 0;
    int advice_ = 0;
    int adviceRow_ = 0; // where the rows of advice start
    std::optional<SitePlace> chosen_;
    QHash<QString, QString> titles_; // file name → title
    std::atomic<bool> cancelFetch_ = false;
    std::thread worker_;
};

} // namespace pkp
