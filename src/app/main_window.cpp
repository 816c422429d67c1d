// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"
#include "project_drop.h"

#include "app_messages.h"
#include "bin_messages.h"
#include "menu_mnemonics.h"
#include "new_project.h"
#include "page_commands.h"
#include "page_list_view.h"
#include "platform_messages.h"
#include "project_opening.h"
#include "prompter.h"
#include "session_end.h"
#include "site_check_messages.h"
#include "site_settings_messages.h"
#include "text.h"
#include "ui_metrics.h"
#include "widget_kit.h"
#include "window_fit.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>

namespace pkp {

namespace {

// The client area below the menu bar: the form's 8070 × 6990 twips less its borders.
constexpr int kClientWidth = 7950;
// A twip is 1/1440 inch, so at 96 dpi, 15 twips to the pixel, the area is 530 × 458 pixels.
constexpr int kClientHeight = 6870;

QPushButton* makeArrowButton(QWidget* parent, const char* name, const char* caption, QRect place)
{
    auto* button = new QPushButton(text(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(text(caption));
    button->setGeometry(place);
    button->setFont(namedFont(kGothic, 15.75, true));
    button->setAutoDefault(false);
    return button;
}

// A menu entry that runs one of the window's commands.
template <typename Window, typename Command>
QAction* addCommandEntry(QMenu* menu, Window* window, const char* name, const char* caption,
                         Command command)
{
    QAction* entry = addNamedAction(menu, name, caption);
    // The window is the connection's context, so the link ends with it. A command may return a
    // value, as QWidget::close does; the signal ignores it.
    QObject::connect(entry, &QAction::triggered, window, command);
    return entry;
}

} // namespace

// The controls are built before the menus and the size is set last, because each step reads what
// the earlier ones made. The window flags leave out maximising, in keeping with the fixed size.
MainWindow::MainWindow(const AppServices& services, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      services_(services), site_(templateIn(services.appFolder), busyCursor()),
      dialog_(services.chooser), recent_(services.settings)
{
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(text(msg::kAppName));
    buildControls();
    buildMenus();
    // The menu bar takes its height from the window, so that height is added to the client area.
    // Its size hint is only right once buildMenus has filled it.
    setFixedSize(twipsToPixels(kClientWidth),
                 twipsToPixels(kClientHeight) + menuBar()->sizeHint().height());
    scrollWhenLargerThanScreen(this);
    // buildPageList has already connected showPageSelection to the same signal. Qt calls slots in
    // the order they were connected, so the list view shows the new row before syncPageSelection
    // runs.
    connect(&site_.pages(), &PageList::selectionChanged, this, &MainWindow::syncPageSelection);
    // The session manager ends the program by asking the application to quit, which closes
    // every window as a user would; the watch runs first, so those closes know why.
    watchSessionEnd(
        this, [this](SessionEnd& session) { endSession(session); },
        [this] {
            if (site_.recovery().quitRequested())
                quitWithTheSession();
        });
    // A QLineEdit accepts drops itself, so the three boxes are named along with the window; a
    // project dropped on one of them should open too.
    acceptProjectDrops(this, {txtMainTitle_, txtBackName_, txtBackUrl_},
                       [this](const QString& path) { openFileCommand(path); });
}

MainWindow::~MainWindow() = default;

// Places everything by fixed positions inside the client widget, with no layout. The project's
// controls must all exist before the loops at the end, since projectControls hands out the bare
// member pointers.
void MainWindow::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    makeFrame(client, "fra_MainTitle", "メインタイトル", twipsRect(240, 120, 7575, 735));
    txtMainTitle_ = makeLineEdit(client, "txt_MainTitle", "メインタイトル",
                                 twipsRect(480, 360, 7095, 375), namedFont(kGothic, 11.25, true));

    makeFrame(client, "fra_Main", "サブタイトル", twipsRect(240, 1080, 7575, 4215));
    buildPageList(client);
    cmdUp_ = makeArrowButton(client, "cmd_Up", "↑", twipsRect(7080, 1440, 495, 1695));
    cmdDown_ = makeArrowButton(client, "cmd_Down", "↓", twipsRect(7080, 3360, 495, 1695));

    makeFrame(client, "fra_Back", "戻り先 (上:名称 / 下:URL)", twipsRect(240, 5520, 7575, 1215));
    txtBackName_ = makeLineEdit(client, "txt_BackName", "戻り先名称",
                                twipsRect(480, 5760, 7095, 375), namedFont(kGothic, 11.25));
    txtBackUrl_ = makeLineEdit(client, "txt_BackURL", "戻り先URL", twipsRect(480, 6240, 7095, 375),
                               namedFont(kGothic, 11.25));

    // The frames are drawn first; the controls lie over them.
    for (QWidget* control : projectControls())
        control->raise();
    // From here on eventFilter sees these boxes' focus changes, which commit the page, and below
    // it the list's keys, which run the edit commands.
    for (QLineEdit* box : {txtMainTitle_, txtBackName_, txtBackUrl_})
        box->installEventFilter(this);
    lstMain_->installEventFilter(this);
    connect(cmdUp_, &QPushButton::clicked, this, &MainWindow::moveUpCommand);
    connect(cmdDown_, &QPushButton::clicked, this, &MainWindow::moveDownCommand);
}

// Ties the view and the page list together in both directions. A click on row 2 goes through
// followViewSelection to PageList::select; a change in the page list comes back through
// showPageSelection, which blocks signals so the two do not call each other in a circle.
void MainWindow::buildPageList(QWidget* client)
{
    lstMain_ = new PageListView(client);
    lstMain_->setObjectName(QStringLiteral("lst_Main"));
    lstMain_->setAccessibleName(QStringLiteral("サブタイトル"));
    lstMain_->setGeometry(twipsRect(480, 1440, 6495, 3660));
    lstMain_->setFont(namedFont(kGothic, 11.25));
    // Must come before selectionModel() is used below: setting a model gives the view a new
    // selection model, and a connection to an earlier one would hear nothing.
    lstMain_->setModel(&site_.pages());
    lstMain_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are not edited in place; a double-click is left free to open the page editor.
    lstMain_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and use that height for the rest, so rows must not differ in
    // height.
    lstMain_->setUniformItemSizes(true);

    // Only what the user selects counts: a click or a selection key, not the current row alone.
    connect(lstMain_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::followViewSelection);
    connect(&site_.pages(), &PageList::selectionChanged, this, &MainWindow::showPageSelection);
    connect(lstMain_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double-click beside the rows selects nothing and opens nothing.
        if (index.isValid() && site_.pages().selectedRow() == index.row())
            openPageEditor();
    });
}

// Carries the user's choice from the view to the page list. When the view's selection became
// empty, the page list wins and its row is put back into the view.
void MainWindow::followViewSelection()
{
    const QModelIndexList selected = lstMain_->selectionModel()->selectedIndexes();
    PageList& pages = site_.pages();
    if (!selected.isEmpty()) {
        pages.select(selected.constFirst().row());
        return;
    }
    // A list box of one selection is never emptied by the user: a click beside the rows or a
    // Ctrl+click keeps the selected row, so the view and the page list always agree.
    if (pages.selectedRow() >= 0)
        showPageSelection(pages.selectedRow());
}

// Makes the view agree with the page list; a negative row means that no page is selected.
void MainWindow::showPageSelection(int row)
{
    // A negative row gives an invalid index, and selecting that with ClearAndSelect just clears
    // the view.
    const QModelIndex wanted = row >= 0 ? site_.pages().index(row) : QModelIndex();
    QItemSelectionModel* selection = lstMain_->selectionModel();
    if (lstMain_->currentIndex() != wanted || !selection->isSelected(wanted) ||
        (row < 0 && selection->hasSelection())) {
        // Without the blocker this change would come back through followViewSelection as if the
        // user had made it.
        const QSignalBlocker block(selection);
        selection->setCurrentIndex(wanted, QItemSelectionModel::ClearAndSelect);
    }
    // The view also learns of a new selection through the signals blocked above, so it would not
    // repaint by itself.
    lstMain_->viewport()->update();
}

void MainWindow::buildMenus()
{
    buildFileMenu();
    buildEditMenus();
    buildHtmlMenu();
    QMenu* help = addNamedMenu(menuBar(), "mnu_Help", "ﾍﾙﾌﾟ(&H)");
    connect(addHelpIndex(help, this, "目次(&C)"), &QAction::triggered, this,
            &MainWindow::helpCommand);
    help->addSeparator();
    addCommandEntry(help, this, "mnu_Version", "ﾊﾞｰｼﾞｮﾝ情報(&A)", &MainWindow::versionCommand);
    // Kept last, as it works on the whole menu bar: an entry added after this call would not be
    // covered.
    moveOnWithSharedMnemonics(menuBar());
}

// The entries kept in members are those whose state or text changes later; the others need no
// pointer once connected.
void MainWindow::buildFileMenu()
{
    QMenu* file = addNamedMenu(menuBar(), "mnu_File", "ﾌｧｲﾙ(&F)");
    addCommandEntry(file, this, "mnu_New", "新規作成(&N)", &MainWindow::newProjectCommand);
    addCommandEntry(file, this, "mnu_Open", "ﾌｧｲﾙを開く(&O)", &MainWindow::openCommand);
    file->addSeparator();
    QMenu* recent = file->addMenu(QStringLiteral("最近使ったファイル(&D)"));
    recent->setObjectName(QStringLiteral("mnu_OldOpenFileSelect"));
    recent->setAccessibleName(spokenCaption(recent->title()));
    // Entries count from 1 in their object names and in recentFileClicked but from 0 in the array,
    // so mnu_OldOpenFile_1 sits at index 0. They have no text until refreshRecentMenu fills them
    // in.
    for (int i = 1; i <= RecentFileList::kSize; ++i) {
        QAction* entry = recent->addAction(QString());
        entry->setObjectName(QStringLiteral("mnu_OldOpenFile_%1").arg(i));
        connect(entry, &QAction::triggered, this, [this, i] { recentFileClicked(i); });
        mnuOldOpenFile_[std::size_t(i - 1)] = entry;
    }
    addCommandEntry(file, this, "mnu_OldOpenFileClear", "履歴のクリア",
                    &MainWindow::clearRecentFilesCommand);
    file->addSeparator();
    mnuCond_ = addCommandEntry(file, this, "mnu_Cond", "最適化", &MainWindow::compactCommand);
    mnuRepaire_ = addCommandEntry(file, this, "mnu_Repaire", "修復", &MainWindow::repairCommand);
    mnuDeploy_ =
        addCommandEntry(file, this, "mnu_Deploy", "ｻｰﾊﾞｰへ転送(&T)...", &MainWindow::deployCommand);
    mnuSiteCheck_ = addCommandEntry(file, this, "mnu_SiteCheck", msg::kMenuSiteCheck,
                                    &MainWindow::siteCheckCommand);
    file->addSeparator();
    // Takes the same way as the window's close box: closeEvent commits the page first and may
    // refuse.
    addCommandEntry(file, this, "mnu_Close", "閉じる(&X)", &QWidget::close);
}

void MainWindow::buildEditMenus()
{
    mnuEdit_ = addNamedMenu(menuBar(), "mnu_Edit", "編集(&E)");
    mnuAdd_ = addCommandEntry(mnuEdit_, this, "mnu_Add", "追加(&A)", &MainWindow::addCommand);
    mnuUpdate_ =
        addCommandEntry(mnuEdit_, this, "mnu_Update", "変更(&U)", &MainWindow::updateCommand);
    // Changing and deleting need a selected page, and there is none at the start. Adding needs
    // only an open project, so it stays enabled within the menu.
    mnuUpdate_->setEnabled(false);
    mnuDelete_ =
        addCommandEntry(mnuEdit_, this, "mnu_Delete", "削除(&D)", &MainWindow::deleteCommand);
    mnuDelete_->setEnabled(false);
    addCommandEntry(mnuEdit_, this, "mnu_DeletedPages", msg::kMenuDeletedPages,
                    &MainWindow::deletedPagesCommand);

    mnuView_ = addNamedMenu(menuBar(), "mnu_View", "表示(&V)");
    addCommandEntry(mnuView_, this, "mnu_View_Brows", "ﾌﾞﾗｳｻﾞで確認(&B)",
                    &MainWindow::previewCommand);
}

void MainWindow::buildHtmlMenu()
{
    mnuHtml_ = addNamedMenu(menuBar(), "mnu_Html", "HTML(&H)");
    QMenu* colors = mnuHtml_->addMenu(QStringLiteral("ﾊﾞｯｸｶﾗｰ(&C)"));
    colors->setObjectName(QStringLiteral("mnu_ColorSelect"));
    colors->setAccessibleName(spokenCaption(colors->title()));
    colorMenu_.build(colors);
    // Each lambda copies n, so every entry keeps its own number from 1 to 7 after the loop has
    // ended.
    for (int n = 1; n <= 7; ++n)
        connect(colorMenu_.entry(n), &QAction::triggered, this, [this, n] { colorClicked(n); });
    QMenu* positions = mnuHtml_->addMenu(QStringLiteral("ｻﾌﾞﾀｲﾄﾙ表示位置(&S)"));
    positions->setObjectName(QStringLiteral("mnu_EditLinkPositionSelect"));
    positions->setAccessibleName(spokenCaption(positions->title()));
    const char* positionCaptions[] = {"&1 中央寄せ", "&2 左寄せ", "&3 右寄せ"};
    for (int n = 1; n <= 3; ++n) {
        QAction* entry = positions->addAction(text(positionCaptions[n - 1]));
        entry->setObjectName(QStringLiteral("mnu_EditLinkPosition_%1").arg(n));
        // No QActionGroup joins the three entries. A click toggles only the entry's own mark
        // before linkPositionClicked runs, so keeping a single mark is left to the code that sets
        // them.
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, n] { linkPositionClicked(n); });
        mnuEditLinkPosition_[std::size_t(n - 1)] = entry;
    }
    mnuHtml_->addSeparator();
    addCommandEntry(mnuHtml_, this, "mnu_SiteSettings", msg::kMenuSiteSettings,
                    &MainWindow::siteSettingsCommand);
}

// The pointers are null until buildControls has run. A control added here is raised over the
// frames and also switched on and off with the project.
std::array<QWidget*, 6> MainWindow::projectControls() const
{
    return {txtMainTitle_, lstMain_, cmdUp_, cmdDown_, txtBackName_, txtBackUrl_};
}

// Switches the window between its two states, project open and no project. New and open are not
// touched, so a project can be opened from either state.
void MainWindow::setProjectControlsEnabled(bool enabled)
{
    // Disabling the menu's own action greys its title on the bar and leaves the entries' flags
    // alone, so 変更 and 削除 keep their state while the menu is off.
    for (QMenu* menu : {mnuEdit_, mnuView_, mnuHtml_})
        menu->menuAction()->setEnabled(enabled);
    for (QWidget* control : projectControls())
        control->setEnabled(enabled);
    mnuDeploy_->setEnabled(enabled);
    mnuSiteCheck_->setEnabled(enabled);
    // Compaction and repair work on closed files only.
    mnuCond_->setEnabled(!enabled);
    mnuRepaire_->setEnabled(!enabled);
}

// Call it only once the site holds an open project: it takes the caption from the site and enables
// the project's controls without checking.
void MainWindow::showProjectCaption()
{
    setWindowTitle(site_.caption());
    setProjectControlsEnabled(true);
}

void MainWindow::refreshRecentMenu()
{
    for (int i = 1; i <= RecentFileList::kSize; ++i) {
        QAction* entry = mnuOldOpenFile_[std::size_t(i - 1)];
        // The shown text is adapted for a menu, while the data keeps the entry unchanged; a path
        // must be read from the data, not from the text.
        entry->setText(literalCaption(recent_.entry(i)));
        entry->setData(recent_.entry(i));
    }
}

// Emits closed only after accepting, as the program ends on that signal.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (site_.recovery().closingUnasked()) {
        // The session is over: nothing may be asked, and what the project refused stays kept.
        commitUnasked();
        event->accept();
        Q_EMIT closed();
        return;
    }
    // When the commit does not go through, the window stays open with the typed text still in its
    // fields, so nothing is lost by closing.
    if (!commitMainPage()) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT closed();
}

// Serves the three text boxes and the page list, as installed in buildControls; the checks on
// lstMain_ tell them apart. The focus branch does not consume its event, so the box still handles
// losing the focus.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched != lstMain_) {
        // Leaving a box for another control commits; a menu or another window taking
        // the focus does not.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A commit can itself move the focus, for example by showing a message. The committing
        // check keeps that from starting a second commit inside the first.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            !site_.committing())
            commitMainPage();
    } else if (event->type() == QEvent::KeyPress && watched == lstMain_) {
        // The selected row is passed along because what a key means can depend on whether a page
        // is selected.
        const auto key =
            pageListKey(static_cast<QKeyEvent*>(event)->key(), site_.pages().selectedRow());
        if (key == PageListKey::Delete)
            deleteCommand();
        else if (key == PageListKey::Add)
            addCommand();
        else if (key == PageListKey::Update)
            updateCommand();
        // A key that ran a command stops here, or the list would act on it as well. The rest go on
        // to the list for its usual handling.
        if (key != PageListKey::Other)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace pkp
