// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_check_window.h"

#include "prompter.h"
#include "site_check_messages.h"
#include "text.h"
#include "widget_kit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <system_error>

namespace pkp {

namespace {

// Checks the site's pages, lists what it finds and lets the user pick a finding to open. runCheck
// inspects the local files on the window's thread and fills the list; with the box ticked,
// startFetch then sends the outside links to a worker thread. The worker posts its answers back to
// fetched, which adds rows on the window's thread, so widgets are never touched from the worker.
// cancelFetch_ is the signal shared by both threads, and every way out sets it and joins the
// worker.
enum Column { ColumnPage, ColumnLine, ColumnWhat };
// The row keeps the bare file name and the line to open apart from its cells, which hold a caption
// and may leave the line blank.
constexpr int kFileRole = Qt::UserRole;
constexpr int kLineRole = Qt::UserRole + 1;

} // namespace

SiteCheckWindow::SiteCheckWindow(SiteCheckContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context))
{
    // Each row names its page: a large site has tens of thousands of pages and findings.
    titles_.reserve(qsizetype(context_.pages.size()));
    for (const PageRow& page : context_.pages) {
        if (!titles_.contains(page.fileName)) // the first page of a name
            titles_.insert(page.fileName, page.title);
    }
    setObjectName(QStringLiteral("frm_SiteCheck"));
    setWindowTitle(text(msg::kSiteCheckTitle));
    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lst_SiteCheck"));
    list_->setAccessibleName(text(msg::kSiteCheckListName));
    list_->setRootIsDecorated(false);
    // Lets the view measure one row instead of each, which matters with a long list.
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels({text(msg::kSiteCheckColumnPage), text(msg::kSiteCheckColumnLine),
                            text(msg::kSiteCheckColumnWhat)});
    list_->header()->setSectionResizeMode(ColumnPage, QHeaderView::Interactive);
    list_->header()->setSectionResizeMode(ColumnLine, QHeaderView::ResizeToContents);
    list_->header()->setStretchLastSection(true);
    list_->setColumnWidth(ColumnPage, 220);
    layout->addWidget(list_, 1);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lbl_SiteCheckStatus"));
    status_->setAccessibleName(text(msg::kSiteCheckStatusName));
    layout->addWidget(status_);

    auto* row = new QHBoxLayout;
    external_ = new QCheckBox(text(msg::kSiteCheckExternal), this);
    external_->setObjectName(QStringLiteral("chk_External"));
    external_->setAccessibleName(text(msg::kSiteCheckExternal));
    row->addWidget(external_);
    auto* buttons = new QDialogButtonBox(this);
    run_ = addDialogButton(buttons, "cmd_Check", msg::kSiteCheckRun);
    cancel_ = addDialogButton(buttons, "cmd_Cancel", msg::kSiteCheckCancel);
    QPushButton* close = addDialogButton(buttons, "cmd_Close", msg::kSiteCheckClose);
    // Return on the list goes to the row, never to a button.
    for (QPushButton* button : {run_, cancel_, close}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Enabled just while a fetch runs; startFetch and fetched switch it against the check button.
    cancel_->setEnabled(false);
    row->addWidget(buttons, 1);
    layout->addLayout(row);

    connect(run_, &QPushButton::clicked, this, &SiteCheckWindow::runCheck);
    connect(cancel_, &QPushButton::clicked, this, &SiteCheckWindow::stopFetch);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemActivated, this, &SiteCheckWindow::choose);
    resize(820, 460);
    centreOnFirstShow(this);
    list_->setFocus();
}

// Destroying a std::thread that is still joinable ends the program, so the worker is told to
// cancel and then joined.
SiteCheckWindow::~SiteCheckWindow()
{
    cancelFetch_ = true;
    if (worker_.joinable())
        worker_.join();
}

void SiteCheckWindow::setCheckExternal(bool on)
{
    external_->setChecked(on);
}

bool SiteCheckWindow::checkExternal() const
{
    return external_->isChecked();
}

void SiteCheckWindow::runCheck()
{
    // A second check would clear the list under the running fetch and assign to a thread not yet
    // joined, which also ends the program.
    if (fetching())
        return;
    QStringList files;
    for (const PageRow& page : context_.pages)
        files << page.fileName;
    SiteInspection found = inspectSite(context_.folder, files);
    // Must come before startFetch: it reads the findings whole and sets the summary, while
    // startFetch takes the links away and replaces the status text.
    list(found);
    if (external_->isChecked() && !found.external.empty())
        startFetch(std::move(found.external));
}

// A page "a.htm" titled "News" reads "News (a.htm)"; a file that is not in the page list shows its
// name alone.
QString SiteCheckWindow::pageCaption(const QString& file) const
{
    const auto title = titles_.constFind(file);
    if (title == titles_.cend())
        return file;
    return *title + QStringLiteral(" (") + file + QLatin1Char(')');
}

void SiteCheckWindow::list(const SiteInspection& found)
{
    list_->clear();
    // Two lists handed over whole: one row at a time, a large site's list took as long as the
    // check.
    QList<QTreeWidgetItem*> faults;
    QList<QTreeWidgetItem*> advice;
    for (const SiteFinding& finding : found.findings)
        (isAdvice(finding.kind) ? advice : faults) << rowOf(finding);
    faults_ = int(faults.size());
    advice_ = int(advice.size());
    // The row where advice begins. With 3 faults and 2 pieces of advice, faults fill rows 0 to 2
    // and advice starts at 3.
    adviceRow_ = faults_;
    list_->addTopLevelItems(faults);
    list_->addTopLevelItems(advice);
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    showSummary();
}

QTreeWidgetItem* SiteCheckWindow::rowOf(const SiteFinding& finding) const
{
    const QStringList cells{pageCaption(finding.file),
                            finding.line > 0 ? QString::number(finding.line) : QString(),
                            describeFinding(finding)};
    // Made without a parent: the list takes ownership when the row is added, so the caller must
    // add it.
    auto* item = new QTreeWidgetItem(cells);
    item->setData(ColumnPage, kFileRole, finding.file);
    item->setData(ColumnPage, kLineRole, finding.inText ? finding.line : 1);
    item->setTextAlignment(ColumnLine, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Adds one late row and keeps the order and the counts. With advice starting at row 3, a new fault
// goes in at 3 and the advice then starts at 4; new advice goes to the end.
void SiteCheckWindow::addRow(const SiteFinding& finding)
{
    QTreeWidgetItem* item = rowOf(finding);
    if (isAdvice(finding.kind)) {
        list_->addTopLevelItem(item);
        ++advice_;
    } else {
        // Faults stand above every piece of advice.
        list_->insertTopLevelItem(adviceRow_++, item);
        ++faults_;
    }
}

void SiteCheckWindow::showSummary()
{
    status_->setText(faults_ == 0 && advice_ == 0
                         ? text(msg::kSiteCheckClean)
                         : text(msg::kSiteCheckSummary).arg(faults_).arg(advice_));
}

void SiteCheckWindow::startFetch(std::vector<ExternalLink> links)
{
    LinkCheckRequest request;
    // The addresses keep the order of the links, because fetched pairs answers with links by
    // position.
    for (const ExternalLink& link : links)
        request.urls << link.url;
    status_->setText(text(msg::kSiteCheckFetching).arg(request.urls.size()));
    run_->setEnabled(false);
    external_->setEnabled(false);
    cancel_->setEnabled(true);
    // An earlier cancel leaves the flag set, so it is cleared before the new worker starts.
    cancelFetch_ = false;
    // The worker gets its own copy of the function and does not reach into context_ from its
    // thread.
    LinkChecking check = context_.checkLinks;
    try {
        // The links are copied into the worker, not moved, since the handler below still needs
        // them if the thread cannot start.
        worker_ = std::thread([this, check, request, links]() mutable {
            Result<std::vector<LinkAnswer>> answers =
                check ? check(request, cancelFetch_)
                      : Result<std::vector<LinkAnswer>>(failure(text(msg::kNoLinkCheck)));
            // Back on the window's thread; a window already gone drops it.
            QMetaObject::invokeMethod(
                this,
                [this, links = std::move(links), answers = std::move(answers)] {
                    fetched(links, answers);
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error& error) {
        // No worker runs here, so fetched is called directly; it restores the buttons and shows
        // the reason like any other failure.
        fetched(links, failure(QString::fromLocal8Bit(error.what())));
    }
}

void SiteCheckWindow::fetched(const std::vector<ExternalLink>& links,
                              const Result<std::vector<LinkAnswer>>& answers)
{
    // The post is the worker's last act, so this wait is short. There is nothing to join when the
    // thread never started or done has joined it already.
    if (worker_.joinable())
        worker_.join();
    run_->setEnabled(true);
    external_->setEnabled(true);
    cancel_->setEnabled(false);
    if (!answers) {
        // The local findings stay listed, and their summary replaces the fetching text.
        showSummary();
        context_.prompter.showWarning(answers.error());
        return;
    }
    bool cancelled = false;
    // Stops at the shorter of the two lists, so links without an answer are passed over.
    for (std::size_t i = 0; i < links.size() && i < answers->size(); ++i) {
        const LinkAnswer& answer = (*answers)[i];
        cancelled = cancelled || answer.failure == LinkAnswer::Cancelled;
        const LinkVerdict verdict = judgeLink(answer);
        // A cancelled link was not judged, so it gets no row and is mentioned in the status line
        // instead.
        if (verdict == LinkVerdict::Fine || answer.failure == LinkAnswer::Cancelled)
            continue;
        // Each place is a copy, completed here and listed by itself: a missing address used in
        // three places gives three rows.
        for (SiteFinding place : links[i].places) {
            place.kind = verdict == LinkVerdict::Missing ? FindingKind::ExternalMissing
                                                         : FindingKind::ExternalUnverified;
            place.target = links[i].url;
            place.detail = linkAnswerText(answer);
            addRow(place);
        }
    }
    showSummary();
    if (cancelled)
        status_->setText(status_->text() + QStringLiteral("　") +
                         text(msg::kSiteCheckFetchCancelled));
}

// Just raises the flag; the buttons change back when the worker's answers reach fetched.
void SiteCheckWindow::stopFetch()
{
    cancelFetch_ = true;
}

void SiteCheckWindow::choose(QTreeWidgetItem* item)
{
    // Rows cannot be chosen during a fetch, since accepting would close the window and cancel it.
    if (!item || fetching())
        return;
    const QString file = item->data(ColumnPage, kFileRole).toString();
    if (file == QLatin1String("index.htm")) {
        context_.prompter.showWarning(text(msg::kIndexNotEditable));
        return;
    }
    // Set before accept, so the place is there once the dialog has closed.
    chosen_ = SitePlace{file, item->data(ColumnPage, kLineRole).toInt()};
    accept();
}

// QDialog's accept and reject both end here, so each way of closing stops the worker first.
void SiteCheckWindow::done(int result)
{
    // Closing waits for the outside links only as long as a cancel takes.
    cancelFetch_ = true;
    if (worker_.joinable())
        worker_.join();
    QDialog::done(result);
}

} // namespace pkp
