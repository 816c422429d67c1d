// SPDX-License-Identifier: GPL-3.0-or-later
// The window's controls and menus, placed in twips inside the client area.
#include "page_editor.h"

#include "edit_commands.h"
#include "editor_messages.h"
#include "insertion_dialogs.h"
#include "menu_mnemonics.h"
#include "page_list.h"
#include "page_session.h"
#include "page_text_box.h"
#include "picture_work.h"
#include "ruby_dialog.h"
#include "text.h"
#include "ui_metrics.h"
#include "versions_dialog.h"
#include "versions_messages.h"
#include "widget_kit.h"
#include "window_fit.h"
#include "window_runner.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace pkp {

namespace {

// Places a control given in window twips inside `frame`, whose own place is in window twips.
QRect insideFrame(int frameLeft, int frameTop, int left, int top, int width, int height)
{
    // Both places are measured from the client area, so taking off the frame's corner gives the
    // place within the frame: the title box at 360, 360 in a frame at 240, 120 lands at 120, 240.
    return twipsRect(left - frameLeft, top - frameTop, width, height);
}

} // namespace

// Has to run before buildPanes and buildMenus, which both dereference the boxes made here.
void PageEditor::buildClient(QWidget* client)
{
    // The form's places at its own size; the text box takes what the window gains or loses.
    const QSize form = twipsSize(10695, 7215);
    client->resize(form);
    titleFrame_ = makeFrame(client, "fra_Title", msg::kTitleFrame, {});
    // 240 + 10215 leaves 240 of the form's 10695 twips free on the right, the same margin as on
    // the left.
    keepAnchored(titleFrame_, twipsRect(240, 120, 10215, 735), form, Qt::Horizontal);
    title_ = makeLineEdit(titleFrame_, "txt_Title", msg::kTitleBoxName, {},
                          namedFont(kGothic, 11.25, true));
    keepAnchored(title_, insideFrame(240, 120, 360, 360, 9735, 375), twipsSize(10215, 735),
                 Qt::Horizontal);

    textFrame_ = makeFrame(client, "fra_Edit", msg::kTextFrame, {});
    keepAnchored(textFrame_, twipsRect(240, 960, 10215, 6015), form, Qt::Horizontal | Qt::Vertical);
    text_ = new PageTextBox(textFrame_);
    text_->setObjectName(QStringLiteral("txt_Edit"));
    text_->setAccessibleName(text(msg::kTextBoxName));
    text_->setFont(namedFont(kMincho, 11.25));
    // The size passed is the text frame's own, not the form's, because the place is now relative
    // to that frame. The box starts at 120, 240 and leaves 120 twips free at the right (10215 -
    // 120 - 9975) and at the bottom (6015 - 240 - 5655).
    keepAnchored(text_, insideFrame(240, 960, 360, 1200, 9975, 5655), twipsSize(10215, 6015),
                 Qt::Horizontal | Qt::Vertical);
    // Without wrapping, a line on screen is a line of the page text, and long ones are reached by
    // the horizontal bar. Both bars stay on, so the visible area does not jump as the text grows.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, as in the single-line box.
    text_->setTabChangesFocus(true);
}

// Needs the boxes, the find bar and the panes in place, and must itself run before the first
// changeTest, which reads save_.
void PageEditor::buildMenus(QMenuBar* bar)
{
    QMenu* file = addNamedMenu(bar, "mnu_File", msg::kMenuFile);
    connect(addNamedAction(file, "mnu_Read", msg::kMenuRead), &QAction::triggered, this,
            &PageEditor::readFile);
    file->addSeparator()->setObjectName(QStringLiteral("mnu_Dmy1"));
    // Kept as a member because changeTest turns it on and load and showSaved turn it off. While it
    // is off, Ctrl+S does nothing either.
    save_ = addNamedAction(file, "mnu_Save", msg::kMenuSave);
    save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // The result can be dropped: saveDraft has already shown any error that has a text.
    connect(save_, &QAction::triggered, this, [this] { savePage(); });
    connect(addNamedAction(file, "mnu_NewSave", msg::kMenuNewSave), &QAction::triggered, this,
            &PageEditor::saveAsNew);
    connect(addNamedAction(file, "mnu_Versions", msg::kMenuVersions), &QAction::triggered, this,
            [this] {
                showPageVersions(*this, context_.session, context_.prompter,
                                 context_.windows ? *context_.windows : modalWindows());
            });
    file->addSeparator()->setObjectName(QStringLiteral("mnu_Dmy2"));
    // Takes the same way as the close box, through reject, so unsaved changes are asked about
    // first.
    connect(addNamedAction(file, "mnu_Close", msg::kMenuClose), &QAction::triggered, this,
            &PageEditor::reject);

    QMenu* edit = addNamedMenu(bar, "mnu_Edit", msg::kMenuEdit);
    // The box is picked when the entry is triggered, not here: each handler looks at the focus at
    // that moment and does nothing when neither box has it.
    auto addClipboard = [this, edit](const char* name, const char* caption, Qt::Key key,
                                     void (PageEditor::*act)()) {
        QAction* entry = addNamedAction(edit, name, caption);
        entry->setShortcut(QKeySequence(Qt::CTRL | key));
        connect(entry, &QAction::triggered, this, act);
    };
    addClipboard("mnu_Cut", msg::kMenuCut, Qt::Key_X, &PageEditor::cutFocused);
    addClipboard("mnu_Copy", msg::kMenuCopy, Qt::Key_C, &PageEditor::copyFocused);
    addClipboard("mnu_Paste", msg::kMenuPaste, Qt::Key_V, &PageEditor::pasteFocused);
    new EditCommands(*edit, *title_, *text_, *findBar_, *this);

    QMenu* view = addNamedMenu(bar, "mnu_View", msg::kMenuView);
    connect(addNamedAction(view, "mnu_View_Brows", msg::kMenuBrowse), &QAction::triggered, this,
            &PageEditor::preview);
    // Applies the stored choice at once through showPreview, so panes_ and preview_ must already
    // exist.
    addPreviewToggle(view);

    buildHtmlMenu(bar);

    QMenu* helpMenu = addNamedMenu(bar, "mnu_Help", msg::kMenuHelp);
    connect(addHelpIndex(helpMenu, this, msg::kMenuHelpIndex), &QAction::triggered, this,
            &PageEditor::help);
    moveOnWithSharedMnemonics(bar);
}

void PageEditor::buildHtmlMenu(QMenuBar* bar)
{
    QMenu* html = addNamedMenu(bar, "mnu_Html", msg::kMenuHtml);
    QMenu* colors = html->addMenu(text(msg::kMenuColorSelect));
    colors->setObjectName(QStringLiteral("mnu_ColorSelect"));
    colors->setAccessibleName(spokenCaption(text(msg::kMenuColorSelect)));
    colors->menuAction()->setObjectName(QStringLiteral("mnu_ColorSelect"));
    colorMenu_.build(colors);
    for (int number = 1; number <= 7; ++number) {
        // The number is captured by value, since the loop variable is gone by the time an entry is
        // chosen.
        connect(colorMenu_.entry(number), &QAction::triggered, this,
                [this, number] { chooseColor(number); });
    }
    connect(addNamedAction(html, "mnu_Link", msg::kMenuLink), &QAction::triggered, this, [this] {
        // The dialog may live on the stack because runInsertionDialog returns only after it has
        // run and its fragment has been read. The page list is fetched afresh for each opening.
        LinkDialog dialog(text_, this);
        dialog.setSitePages(context_.session.pages().pageRows());
        runInsertionDialog(dialog);
    });
    connect(addNamedAction(html, "mnu_Word", msg::kMenuWord), &QAction::triggered, this, [this] {
        WordDialog dialog(text_, this);
        runInsertionDialog(dialog);
    });
    connect(addNamedAction(html, "mnu_Hline", msg::kMenuHline), &QAction::triggered, this,
            [this] { insertFragment(ruleFragment()); });
    connect(addNamedAction(html, "mnu_Image", msg::kMenuImage), &QAction::triggered, this, [this] {
        ImageDialog dialog(context_.prompter, text_, this);
        dialog.setPicker(pictureDialog_, context_.session.folder());
        // Taken before the dialog runs, to compare with afterwards. The choice is stored only when
        // the dialog gave an insertion and the choice differs, so a cancelled dialog changes no
        // settings.
        const PictureCopying before = pictureCopying();
        dialog.setPictureCopying(before, *pictureWork_);
        runInsertionDialog(dialog);
        if (dialog.insertion() && dialog.pictureCopying() != before)
            rememberPictureCopying(dialog.pictureCopying());
    });
    connect(addNamedAction(html, "mnu_Ruby", msg::kMenuRuby), &QAction::triggered, this,
            &PageEditor::insertRuby);
}

// Does not go through runInsertionDialog, because that ends in insertFragment, which adds a line
// break.
void PageEditor::insertRuby()
{
    // This is a copy: clearing its selection leaves the one in the box alone, so a cancelled
    // dialog changes nothing the user sees. Clearing keeps the caret's end: with 10 to 25 selected
    // and the caret at 25, the ruby goes in at 25.
    QTextCursor cursor = text_->textCursor();
    // A selection over several lines is no 親文字: the ruby goes beside it, not over it.
    if (cursor.selectedText().contains(QChar::ParagraphSeparator))
        cursor.clearSelection();
    RubyDialog dialog(context_.prompter, text_, this);
    // Empty when nothing was selected or the selection was cleared above.
    dialog.setBase(cursor.selectedText());
    (context_.windows ? *context_.windows : modalWindows()).run(dialog);
    if (!dialog.insertion())
        return;
    // Within the line: a line break after it would part the sentence it stands in.
    text_->setFocus();
    // Replaces the selected base, if there is one. A text cursor moves along with edits to its
    // document, so the place still holds if a picture copy finished and put in its text while the
    // dialog was open.
    cursor.insertText(*dialog.insertion());
    text_->setTextCursor(cursor);
}

} // namespace pkp
