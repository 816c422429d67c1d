// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "color_menu.h"
#include "file_dialog.h"

#include <QDialog>
#include <QSize>
#include <QString>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QVBoxLayout;

namespace pkp {

class BrowserLauncher;
class FileChooser;
class FindBar;
class InsertionDialog;
class PageSession;
class PageTextBox;
class PaneRow;
class PictureWork;
struct PictureCopying;
class PreviewPane;
class Prompter;
class WindowRunner;
class SettingsStore;
struct PageDraft;

// What the main window hands the editor: the session on the page to edit.
struct EditorContext {
    PageSession& session; // loads and saves the selected row of the page list (0 = new page)
    Prompter& prompter;
    FileChooser& chooser; // for File > read (the editor keeps its own FileDialog over it)
    BrowserLauncher& launcher;
    QString appFolder;                 // where help.htm lies
    QString mainCaption;               // the main window's caption
    WindowRunner* windows = nullptr;   // runs the insertion dialogs; null: their own modal loop
    SettingsStore* settings = nullptr; // remembers whether the preview is shown; none: shown
};

// frm_Edit: one page's title, text and colour scheme, loaded from and saved to its page
// file and its row of the page list. Run it modally with exec().
class PageEditor : public QDialog {
    Q_OBJECT
public:
    explicit PageEditor(const EditorContext& context, QWidget* parent = nullptr);
    ~PageEditor() override;

    bool hasUnsavedChanges() const;
    // Checks, writes the page file and records the saved state in the editor and the list.
    bool savePage();
    // Reads the selected page back from its file into the boxes and the saved state.
    void loadPageContent();

    // The boxes as they stand, for keeping them when the session ends unasked.
    PageDraft draft() const;
    // Puts a kept draft into the boxes; it stays unsaved until the user saves it.
    void restoreDraft(const PageDraft& draft);
    // Puts an earlier version into the boxes as one undo step of the page text, which takes
    // back the title and colour with it; it stays unsaved until the user saves it.
    void putBackVersion(const PageDraft& version);

    // Puts the caret at the start of line `line` (from 1) of the page text, in view; past
    // the last line it goes to the end.
    void placeCaretOnLine(int line);

    // Asks about unsaved changes as closing does; false keeps the page open.
    bool queryClose();
    void reject() override; // the close box and File > close ask first
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildClient(QWidget* client);
    void buildMenus(QMenuBar* bar);
    void buildHtmlMenu(QMenuBar* bar);
    void buildPanes(QVBoxLayout* layout, QWidget* client);
    void addPreviewToggle(QMenu* view);
    void showPreview(bool shown);
    void restoreWindowSize();
    void rememberWindowSize();
    void insertPictures(const QStringList& files);
    PictureCopying pictureCopying();
    void rememberPictureCopying(const PictureCopying& copying);

    void load();
    void changeTest();
    void chooseColor(int number);
    void saveAsNew();
    void cutFocused();
    void copyFocused();
    void pasteFocused();
    void preview();
    void help();
    void readFile();
    void runInsertionDialog(InsertionDialog& dialog);
    void insertRuby();
    void insertFragment(const QString& fragment);

    PageDraft showLoadedPage();
    bool saveDraft(bool asNew);
    void showSaved(const PageDraft& saved);
    void showTitleAndColor(const QString& title, int color);
    void warn(const QString& text);

    EditorContext context_;
    FileDialog fileDialog_;
    FileDialog pictureDialog_;
    ColorMenu colorMenu_;

    QGroupBox* titleFrame_ = nullptr;
    QLineEdit* title_ = nullptr;
    QGroupBox* textFrame_ = nullptr;
    PageTextBox* text_ = nullptr;
    QAction* save_ = nullptr;
    PreviewPane* preview_ = nullptr;
    PaneRow* panes_ = nullptr;
    QSize openedSize_; // as first shown, so a size the user did not choose is not remembered
    QAction* previewShown_ = nullptr;
    FindBar* findBar_ = nullptr;
    PictureWork* pictureWork_ = nullptr;

    QString savedTitle_;
    QString savedText_;
    int savedColor_ = 1;
};

} // namespace pkp
