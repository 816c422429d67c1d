#include "widget_kit.h"

#include "text.h"
#include "ui_metrics.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>

namespace pkp {

namespace {

// Runs once, at the window's first show, then leaves.
class FirstShowCentring : public QObject {
public:
    explicit FirstShowCentring(QWidget* window) : QObject(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            centreOnScreen(static_cast<QWidget*>(watched));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

QColor captionColor(const QPalette& palette)
{
    if (palette.color(QPalette::Window).lightness() >= 128)
        return QColor(Qt::blue);
    const QColor link = palette.color(QPalette::Link);
    return link.lightness() >= 160 ? link : QColor(0x99, 0xbb, 0xff);
}

QGroupBox* makeFrame(QWidget* parent, const char* objectName, const char* caption, QRect place)
{
    auto* frame = new QGroupBox(text(caption), parent);
    frame->setObjectName(QLatin1String(objectName));
    frame->setAccessibleName(text(caption));
    frame->setGeometry(place);
    frame->setFont(namedFont(kGothic, 9));
    // The caption sits on the frame's top line, as the twip places of the controls assume.
    frame->setStyleSheet(
        QStringLiteral(
            "QGroupBox { color: %1; border: 1px solid palette(mid); margin-top: 0.6em; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
            " left: 6px; padding: 0 2px; }")
            .arg(captionColor(frame->palette()).name()));
    return frame;
}

QLineEdit* makeLineEdit(QWidget* parent, const char* objectName, const char* accessibleName,
                        QRect place, const QFont& font)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setAccessibleName(text(accessibleName));
    edit->setFont(font);
    edit->setGeometry(place);
    return edit;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* objectName, const char* caption, QRect place)
{
    auto* box = new QCheckBox(text(caption), parent);
    box->setObjectName(QLatin1String(objectName));
    box->setAccessibleName(text(caption));
    const QSize needed = box->sizeHint();
    if (place.height() < needed.height()) {
        const int middle = place.center().y();
        place.setHeight(needed.height());
        place.moveTop(middle - needed.height() / 2);
    }
    if (place.width() < needed.width())
        place.setWidth(needed.width());
    box->setGeometry(place);
    return box;
}

QMenu* addNamedMenu(QMenuBar* bar, const char* objectName, const char* caption)
{
    QMenu* menu = bar->addMenu(text(caption));
    menu->setObjectName(QLatin1String(objectName));
    menu->setAccessibleName(spokenCaption(text(caption)));
    return menu;
}

QAction* addNamedAction(QMenu* menu, const char* objectName, const char* caption)
{
    QAction* action = menu->addAction(text(caption));
    action->setObjectName(QLatin1String(objectName));
    return action;
}

QAction* addHelpIndex(QMenu* menu, QWidget* window, const char* caption)
{
    QAction* index = addNamedAction(menu, "mnu_HelpIndex", caption);
    index->setShortcut(QKeySequence(Qt::Key_F1));
    index->setShortcutContext(Qt::WindowShortcut);
    window->addAction(index);
    return index;
}

void paintLightYellow(QWidget* window)
{
    window->setAutoFillBackground(true);
    QPalette light = window->palette();
    light.setColor(QPalette::Window, QColor(255, 255, 192));
    window->setPalette(light);
}

void centreOnFirstShow(QWidget* window)
{
    window->installEventFilter(new FirstShowCentring(window));
}

} // namespace pkp
