// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextBrowser>
#include <QTimer>

#include <functional>

namespace pkp {

class BrowserLauncher;
class Prompter;

// The page as it will be published, shown beside its text. It follows the text a moment
// after the last keystroke, stays near the caret's line, and never follows a link itself.
class PreviewPane : public QTextBrowser {
    Q_OBJECT
public:
    struct Page {
        QString html;
        double caretAt = 0; // the caret's line as a share of the text's lines, 0 to 1
    };

    PreviewPane(Prompter& prompter, BrowserLauncher& launcher, QWidget* parent = nullptr);

    // Where pictures and the other pages of the site are read from (empty: nowhere).
    void setFolder(const QString& folder) { folder_ = folder; }
    void setPageSource(std::function<Page()> source) { source_ = std::move(source); }

    // Shows the page anew once the text has been still for a moment.
    void schedule();
    void renderNow();
    // Keeps the pane near the caret's line without showing the page anew.
    void followCaret(double share);
    // Follows a link as a click on it does.
    void followLink(const QUrl& link);

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scrollNear(double share);

    Prompter& prompter_;
    BrowserLauncher& launcher_;
    QString folder_;
    std::function<Page()> source_;
    QTimer delay_;
    // Where the page text's lines stand in the shown page; empty while another page shows.
    qreal textTop_ = 0;
    qreal textBottom_ = 0;
    bool showsOwnPage_ = false;
};

} // namespace pkp
