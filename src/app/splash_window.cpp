// SPDX-License-Identifier: GPL-3.0-or-later
#include "splash_window.h"

#include "ui_metrics.h"
#include "widget_kit.h"

#include <QPainter>
#include <QPixmap>

namespace pkp {

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frm_Start"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The size is given in twips, 1440 to the inch: at 96 dpi this would be 224 by 42 pixels.
    setFixedSize(twipsSize(3360, 630));
    paintLightYellow(this);
    centreOnFirstShow(this);
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap picture(QStringLiteral(":/pokopehtml/splash.png"));
    // The picture is scaled to fill the window; if it cannot be loaded, nothing is drawn over the
    // background.
    if (!picture.isNull())
        painter.drawPixmap(rect(), picture);
}

} // namespace pkp
