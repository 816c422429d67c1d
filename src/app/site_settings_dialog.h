// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_head.h"
#include "site_events.h"

#include <QDialog>

class QCheckBox;
class QProgressDialog;
class QSpinBox;
class QWidget;

namespace pkp {

// HTML > ｻｲﾄの設定: the three lines every page may carry, what the index shows below its
// pages, OK and キャンセル.
class SiteSettingsDialog : public QDialog {
    Q_OBJECT
public:
    SiteSettingsDialog(const PageHead& head, const IndexOptions& options,
                       QWidget* parent = nullptr);
    PageHead head() const;
    IndexOptions options() const;

private:
    QCheckBox* phone_ = nullptr;
    QCheckBox* charset_ = nullptr;
    QCheckBox* robots_ = nullptr;
    QCheckBox* whatsNew_ = nullptr;
    QSpinBox* count_ = nullptr;
    QCheckBox* lastUpdated_ = nullptr;
};

// The busy pointer for the whole rewrite and, once it has run for `showAfterMs`, a window
// with its progress and キャンセル. Events run now and then so the window answers.
class RewriteProgress {
public:
    RewriteProgress(QWidget* parent, int showAfterMs);
    ~RewriteProgress();
    RewriteProgress(const RewriteProgress&) = delete;
    RewriteProgress& operator=(const RewriteProgress&) = delete;

    // False once キャンセル was pressed.
    bool proceed(int done, int total);

private:
    QWidget* parent_;
    int showAfterMs_;
    qint64 started_ = -1;
    qint64 lastEvents_ = 0;
    QProgressDialog* window_ = nullptr;
};

} // namespace pkp
