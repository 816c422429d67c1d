// The window's controls and menus, placed in twips inside the client area.
#include "page_editor.h"

#include "editor_messages.h"
#include "insertion_dialogs.h"
#include "ui_metrics.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace pkp {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// What a screen reader should say for a caption: the mnemonic marks removed.
QMenu* addMenu(QMenuBar* bar, const char* objectName, const char* caption)
{
    QMenu* menu = bar->addMenu(text(caption));
    menu->setObjectName(QLatin1String(objectName));
    menu->setAccessibleName(spokenCaption(text(caption)));
    return menu;
}

QGroupBox* addFrame(QWidget* parent, const char* objectName, const char* caption, QRect twips)
{
    auto* frame = new QGroupBox(text(caption), parent);
    frame->setObjectName(QLatin1String(objectName));
    frame->setAccessibleName(text(caption));
    frame->setFont(namedFont(kGothic, 9));
    makeBlueCaption(frame);
    frame->setGeometry(twips);
    return frame;
}

// Places a control given in window twips inside `frame`, whose own place is in window twips.
QRect insideFrame(int frameLeft, int frameTop, int left, int top, int width, int height)
{
    return twipsRect(left - frameLeft, top - frameTop, width, height);
}

} // namespace

void PageEditor::buildClient(QWidget* client)
{
    titleFrame_ = addFrame(client, "fra_Title", msg::kTitleFrame, twipsRect(240, 120, 10215, 735));
    title_ = new QLineEdit(titleFrame_);
    title_->setObjectName(QStringLiteral("txt_Title"));
    title_->setAccessibleName(text(msg::kTitleBoxName));
    title_->setFont(namedFont(kGothic, 11.25, true));
    title_->setGeometry(insideFrame(240, 120, 360, 360, 9735, 375));

    textFrame_ = addFrame(client, "fra_Edit", msg::kTextFrame, twipsRect(240, 960, 10215, 6015));
    text_ = new QPlainTextEdit(textFrame_);
    text_->setObjectName(QStringLiteral("txt_Edit"));
    text_->setAccessibleName(text(msg::kTextBoxName));
    text_->setFont(namedFont(kMincho, 11.25));
    text_->setGeometry(insideFrame(240, 960, 360, 1200, 9975, 5655));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, as in the single-line box.
    text_->setTabChangesFocus(true);
}

QAction* PageEditor::addEntry(QMenu* menu, const char* objectName, const char* caption)
{
    QAction* action = menu->addAction(text(caption));
    action->setObjectName(QLatin1String(objectName));
    return action;
}

void PageEditor::buildMenus(QMenuBar* bar)
{
    QMenu* file = addMenu(bar, "mnu_File", msg::kMenuFile);
    connect(addEntry(file, "mnu_Read", msg::kMenuRead), &QAction::triggered, this,
            &PageEditor::readFile);
    file->addSeparator()->setObjectName(QStringLiteral("mnu_Dmy1"));
    save_ = addEntry(file, "mnu_Save", msg::kMenuSave);
    connect(save_, &QAction::triggered, this, [this] { savePage(); });
    connect(addEntry(file, "mnu_NewSave", msg::kMenuNewSave), &QAction::triggered, this,
            &PageEditor::saveAsNew);
    file->addSeparator()->setObjectName(QStringLiteral("mnu_Dmy2"));
    connect(addEntry(file, "mnu_Close", msg::kMenuClose), &QAction::triggered, this,
            &PageEditor::reject);

    QMenu* edit = addMenu(bar, "mnu_Edit", msg::kMenuEdit);
    connect(addEntry(edit, "mnu_Cut", msg::kMenuCut), &QAction::triggered, this,
            &PageEditor::cutFocused);
    connect(addEntry(edit, "mnu_Copy", msg::kMenuCopy), &QAction::triggered, this,
            &PageEditor::copyFocused);
    connect(addEntry(edit, "mnu_Paste", msg::kMenuPaste), &QAction::triggered, this,
            &PageEditor::pasteFocused);

    QMenu* view = addMenu(bar, "mnu_View", msg::kMenuView);
    connect(addEntry(view, "mnu_View_Brows", msg::kMenuBrowse), &QAction::triggered, this,
            &PageEditor::preview);

    QMenu* html = addMenu(bar, "mnu_Html", msg::kMenuHtml);
    QMenu* colors = html->addMenu(text(msg::kMenuColorSelect));
    colors->setObjectName(QStringLiteral("mnu_ColorSelect"));
    colors->setAccessibleName(spokenCaption(text(msg::kMenuColorSelect)));
    colors->menuAction()->setObjectName(QStringLiteral("mnu_ColorSelect"));
    colorMenu_.build(colors);
    for (int number = 1; number <= 7; ++number) {
        connect(colorMenu_.entry(number), &QAction::triggered, this,
                [this, number] { chooseColor(number); });
    }
    connect(addEntry(html, "mnu_Link", msg::kMenuLink), &QAction::triggered, this, [this] {
        LinkDialog dialog(text_, this);
        runInsertionDialog(dialog);
    });
    connect(addEntry(html, "mnu_Word", msg::kMenuWord), &QAction::triggered, this, [this] {
        WordDialog dialog(text_, this);
        runInsertionDialog(dialog);
    });
    connect(addEntry(html, "mnu_Hline", msg::kMenuHline), &QAction::triggered, this,
            [this] { insertFragment(ruleFragment()); });
    connect(addEntry(html, "mnu_Image", msg::kMenuImage), &QAction::triggered, this, [this] {
        ImageDialog dialog(context_.prompter, text_, this);
        runInsertionDialog(dialog);
    });

    QMenu* helpMenu = addMenu(bar, "mnu_Help", msg::kMenuHelp);
    QAction* helpIndex = addEntry(helpMenu, "mnu_HelpIndex", msg::kMenuHelpIndex);
    helpIndex->setShortcut(QKeySequence(Qt::Key_F1));
    helpIndex->setShortcutContext(Qt::WindowShortcut);
    addAction(helpIndex); // F1 works whichever control has the focus
    connect(helpIndex, &QAction::triggered, this, &PageEditor::help);
}

} // namespace pkp
