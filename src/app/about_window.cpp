// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_window.h"

#include "platform_messages.h"
#include "startup_rules.h"
#include "text.h"
#include "ui_metrics.h"
#include "widget_kit.h"

#include <QLabel>
#include <QPushButton>

namespace pkp {

// Lays out a small fixed-size dialog with an icon, a title and one button, all placed by hand in
// twips. A twip is 1/1440 inch, so at 96 dpi the 5805 by 1215 window comes to 387 by 81 pixels.
// Closing it merely hides it, since delete-on-close is off, and the object's lifetime is left to
// its parent or creator.
AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frm_About"));
    setWindowTitle(text(msg::kAppName));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(twipsSize(5805, 1215));
    paintLightYellow(this);
    centreOnFirstShow(this);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("img_Icon"));
    icon->setGeometry(twipsRect(360, 240, 480, 480));
    // Scaled to the label's size, so the geometry has to be set before this.
    icon->setPixmap(QPixmap(QStringLiteral(":/pokopehtml/icon.png"))
                        .scaled(icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    auto* title = new QLabel(aboutTitle(), this);
    title->setObjectName(QStringLiteral("lbl_Title"));
    title->setGeometry(twipsRect(1440, 480, 2775, 375));
    title->setFont(namedFont(kPGothic, 14.25, true));
    // Lets the window's yellow show through behind the text.
    title->setAttribute(Qt::WA_TranslucentBackground);

    auto* ok = new QPushButton(QStringLiteral("O K"), this);
    ok->setObjectName(QStringLiteral("cmd_Ok"));
    ok->setAccessibleName(QStringLiteral("O K"));
    ok->setGeometry(twipsRect(4560, 240, 975, 495));
    ok->setFont(namedFont(kPGothic, 9));
    // Enter presses this button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace pkp
