// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_preview.h"
#include "preview_access.h"

#include <QAbstractScrollArea>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <memory>

class QTextDocument;

namespace pkp {

class BrowserLauncher;
class Prompter;
class PreviewDocument;
class PreviewRender;

// The page as it will be published, shown beside its text in the page's own colours. It
// follows the text a moment after the last keystroke, stays near the caret's line, and never
// follows a link itself. A page is made and laid out while the user goes on typing, and
// shown only once it is whole.
class PreviewPane : public QAbstractScrollArea, public ReadableView {
    Q_OBJECT
public:
    struct Page {
        std::function<QString()> html; // may run away from the window's thread
        double caretAt = 0;            // the caret's line as a share of the text's lines, 0 to 1
    };

    PreviewPane(Prompter& prompter, BrowserLauncher& launcher, QWidget* parent = nullptr);
    ~PreviewPane() override;

    // Where pictures and the other pages of the site are read from (empty: nowhere).
    void setFolder(const QString& folder) { folder_ = folder; }
    void setPageSource(std::function<Page()> source) { source_ = std::move(source); }

    // Shows the page anew once the text has been still for a moment.
    void schedule();
    void renderNow();
    bool isRendering() const;
    // Keeps the pane near the caret's line without showing the page anew.
    void followCaret(double share);
    // Follows a link as a click on it does.
    void followLink(const QUrl& link);

    // The page shown, laid out whole; an empty one before the first is ready.
    QTextDocument* document() const override;
    QString toPlainText() const override;
    PageColors colors() const { return colors_; }
    // Where the character at `position` of the shown page stands in the viewport.
    QRect placeOf(int position) const override;
    // The text the user selected with the mouse (or Ctrl+A) in the shown page.
    QString selectedText() const;
    QVariant loadResource(int type, const QUrl& name) const;

Q_SIGNALS:
    // A page was made whole and is shown now.
    void pageShown();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void request(std::function<QString()> html, bool ownPage);
    void shown(std::unique_ptr<PreviewDocument> document, PageColors colors, bool ownPage,
               qint64 tookMs);
    void updateScrollBars();
    void scrollNear(double share);
    void scrollToAnchor(const QString& name);
    QString anchorAt(const QPoint& viewportPoint) const;
    int positionAt(const QPoint& viewportPoint) const;
    void select(int start, int end);
    QTextCursor selectionCursor() const;

    Prompter& prompter_;
    BrowserLauncher& launcher_;
    QString folder_;
    std::function<Page()> source_;
    QTimer delay_;
    std::unique_ptr<PreviewRender> render_;
    std::unique_ptr<PreviewDocument> shown_;
    PageColors colors_;
    double caretAt_ = 0;
    QString pressedAnchor_;
    // The selection in the shown page, from where the press began to where the pointer is.
    int selectionStart_ = 0;
    int selectionEnd_ = 0;
    bool selecting_ = false;
    // Where the page text's lines stand in the shown page; empty while another page shows.
    qreal textTop_ = 0;
    qreal textBottom_ = 0;
    bool showsOwnPage_ = false;
    int laidOutWidth_ = -1;
};

} // namespace pkp
