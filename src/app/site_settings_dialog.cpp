// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_settings_dialog.h"

#include "site_settings_messages.h"
#include "text.h"
#include "widget_kit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pkp {

namespace {

// Builds the dialog that edits a site's page and index settings, and shows progress while pages
// are rewritten. The dialog copies the given settings into its widgets, and head() and options()
// read them back from there, so it changes nothing by itself. RewriteProgress works apart from it:
// the loop doing the work calls proceed() with its counts and stops when that returns false. Its
// lifetime brackets the busy pointer, and its progress window appears only once the work has
// lasted long enough.
QCheckBox* addCheckBox(QWidget* parent, QVBoxLayout* layout, const char* objectName,
                       const char* caption, bool checked)
{
    auto* box = new QCheckBox(text(caption), parent);
    box->setObjectName(QLatin1String(objectName));
    box->setAccessibleName(text(caption));
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
}

// Milliseconds on a clock that never jumps.
qint64 now()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// Often enough for the window to answer, seldom enough to cost nothing beside the writes.
constexpr qint64 kEventsEveryMs = 50;

} // namespace

SiteSettingsDialog::SiteSettingsDialog(const PageHead& head, const IndexOptions& options,
                                       QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_SiteSettings"));
    setWindowTitle(text(msg::kSiteSettingsTitle));
    auto* layout = new QVBoxLayout(this);
    phone_ = addCheckBox(this, layout, "chk_Phone", msg::kPhoneSettingText, head.phone);
    charset_ = addCheckBox(this, layout, "chk_Charset", msg::kCharsetSettingText, head.charset);
    robots_ = addCheckBox(this, layout, "chk_Robots", msg::kRobotsSettingText, head.robots);
    // Built by hand rather than with addCheckBox, because the box shares a horizontal row with its
    // number.
    auto* whatsNewRow = new QHBoxLayout;
    layout->addLayout(whatsNewRow);
    whatsNew_ = new QCheckBox(text(msg::kWhatsNewSettingText), this);
    whatsNew_->setObjectName(QStringLiteral("chk_WhatsNew"));
    whatsNew_->setAccessibleName(text(msg::kWhatsNewSettingText));
    whatsNew_->setChecked(options.whatsNew);
    whatsNewRow->addWidget(whatsNew_);
    auto* countLabel = new QLabel(text(msg::kWhatsNewCountText), this);
    count_ = new QSpinBox(this);
    count_->setObjectName(QStringLiteral("spn_WhatsNewCount"));
    count_->setAccessibleName(text(msg::kWhatsNewCountText));
    // The range goes in before the value: a spin box clamps to the range it has at that moment, so
    // a count outside these limits is pulled to the nearer one.
    count_->setRange(kMinWhatsNew, kMaxWhatsNew);
    count_->setValue(options.count);
    // The number only counts while the list is shown.
    count_->setEnabled(options.whatsNew);
    connect(whatsNew_, &QCheckBox::toggled, count_, &QWidget::setEnabled);
    countLabel->setBuddy(count_);
    whatsNewRow->addWidget(countLabel);
    whatsNewRow->addWidget(count_);
    whatsNewRow->addStretch();
    lastUpdated_ = addCheckBox(this, layout, "chk_LastUpdated", msg::kLastUpdatedSettingText,
                               options.lastUpdated);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(text(msg::kSettingsOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmd_OK"));
    ok->setAccessibleName(text(msg::kSettingsOk));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(text(msg::kSettingsCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    cancel->setAccessibleName(text(msg::kSettingsCancel));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    centreOnFirstShow(this);
    phone_->setFocus();
}

PageHead SiteSettingsDialog::head() const
{
    // Filled by position, so the order must follow the members of PageHead; two swapped boxes
    // would still compile.
    return {phone_->isChecked(), charset_->isChecked(), robots_->isChecked()};
}

IndexOptions SiteSettingsDialog::options() const
{
    // The count is returned even while its field is disabled, so unticking the list does not lose
    // the number.
    return {whatsNew_->isChecked(), count_->value(), lastUpdated_->isChecked()};
}

RewriteProgress::RewriteProgress(QWidget* parent, int showAfterMs)
    : parent_(parent), showAfterMs_(showAfterMs)
{
    // Override pointers form a stack; the destructor takes this one off again, which is why the
    // class cannot be copied.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

RewriteProgress::~RewriteProgress()
{
    delete window_;
    QGuiApplication::restoreOverrideCursor();
}

bool RewriteProgress::proceed(int done, int total)
{
    const qint64 at = now();
    // The wait is measured from the first call, not from construction. With showAfterMs_ at 500
    // and a first call at 1200, the window can appear from 1700 on, and not for a step that is
    // already the last.
    if (started_ < 0)
        started_ = at;
    if (!window_ && at - started_ >= showAfterMs_ && done < total) {
        window_ = new QProgressDialog(parent_);
        window_->setObjectName(QStringLiteral("frm_RewriteProgress"));
        window_->setWindowTitle(text(msg::kSiteSettingsTitle));
        // Keeps input from the parent window while events are run in the middle of the rewrite.
        window_->setWindowModality(Qt::WindowModal);
        window_->setMinimumDuration(0);
        // Without these two the dialog would reset and hide itself on reaching its maximum; it
        // stays until the destructor deletes it.
        window_->setAutoClose(false);
        window_->setAutoReset(false);
        auto* cancel = new QPushButton(text(msg::kRewriteCancel), window_);
        cancel->setObjectName(QStringLiteral("cmd_Cancel"));
        cancel->setAccessibleName(text(msg::kRewriteCancel));
        window_->setCancelButton(cancel);
        window_->setRange(0, total);
        window_->show();
        // Makes the test below pass at once, since at is never negative: at 0 the difference is
        // already 50. The new window is thus filled in the same call.
        lastEvents_ = -kEventsEveryMs;
    }
    if (!window_)
        return true;
    // The last step is let through whatever the interval, so the final count is shown.
    if (at - lastEvents_ >= kEventsEveryMs || done == total) {
        lastEvents_ = at;
        window_->setLabelText(text(msg::kRewriteProgress).arg(done).arg(total));
        window_->setValue(done);
        QApplication::processEvents();
    }
    return !window_->wasCanceled();
}

} // namespace pkp
