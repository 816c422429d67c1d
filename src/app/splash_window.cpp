#include "splash_window.h"

#include "ui_metrics.h"

#include <QPainter>
#include <QPixmap>

namespace pkp {

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frm_Start"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(twipsSize(3360, 630));
    setAutoFillBackground(true);
    QPalette light = palette();
    light.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(light);
}

void SplashWindow::showEvent(QShowEvent* event)
{
    centreOnScreen(this);
    QWidget::showEvent(event);
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap picture(QStringLiteral(":/pokopehtml/splash.png"));
    if (!picture.isNull())
        painter.drawPixmap(rect(), picture);
}

} // namespace pkp
