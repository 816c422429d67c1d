// SPDX-License-Identifier: GPL-3.0-or-later
#include "widget_kit.h"

#include "text.h"
#include "ui_metrics.h"
#include "window_fit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace pkp {

namespace {

// Runs at the window's first show, and once more when the window manager has put its frame
// round it, then leaves.
class FirstShowCentring : public QObject {
public:
    // The window is the parent, so the filter is freed with it even if it is never shown.
    explicit FirstShowCentring(QWidget* window) : QObject(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            fitOnScreen(window);
        } else if (event->type() == QEvent::WindowActivate && shown_) {
            // Only now is the frame's size known: a frame that reaches past the free area is
            // brought back into it.
            const QRect area = window->screen() ? window->screen()->availableGeometry() : QRect();
            if (area.isValid() && !area.contains(window->frameGeometry()))
                fitOnScreen(window);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    bool shown_ = false;
};

// The palette the caption stands on: a window's own, else the desktop's, which is current
// even while the widgets are still being told of a change.
QPalette paletteAround(const QWidget* frame)
{
    // WA_SetPalette marks a widget that was given a palette of its own, as paintLightYellow()
    // does; the nearest such ancestor decides. The search starts at the parent, so the frame's own
    // palette plays no part.
    for (const QWidget* w = frame->parentWidget(); w; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_SetPalette))
            return w->palette();
    }
    return QApplication::palette(frame);
}

// The caption sits on the frame's top line, as the twip places of the controls assume.
void styleCaption(QGroupBox* frame)
{
    const QString sheet =
        QStringLiteral(
            "QGroupBox { color: %1; border: 1px solid palette(mid); margin-top: 0.6em; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
            " left: 6px; padding: 0 2px; }")
            .arg(captionColor(paletteAround(frame)).name());
    // Setting the same sheet again would announce a palette change of its own.
    if (frame->styleSheet() != sheet)
        frame->setStyleSheet(sheet);
}

// The dynamic property that makeFrame() sets on its frames; restyleAll() looks for it, so other
// group boxes keep their own style.
constexpr const char* kCaptionFrame = "pkpCaptionFrame";

// Restyles every frame when the desktop turns from a light palette to a dark one and back.
class CaptionRestyler : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application object sees the events of other objects too; the test on
        // `watched` limits the work to the application's own event.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            restyleAll();
        return false;
    }

private:
    void restyleAll()
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            // Widgets of other kinds give a null cast, and a group box without the property gives
            // an invalid variant, which reads as false.
            if (auto* frame = qobject_cast<QGroupBox*>(widget);
                frame && frame->property(kCaptionFrame).toBool())
                styleCaption(frame);
        }
    }
};

void followDesktopPalette()
{
    // The application owns the restyler, and QPointer turns null when it is deleted, so a later
    // application object in the same process gets a new one.
    static QPointer<CaptionRestyler> restyler;
    if (restyler || !qApp)
        return;
    restyler = new CaptionRestyler(qApp);
    qApp->installEventFilter(restyler);
}

} // namespace

QColor captionColor(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so 128 parts light windows from dark ones. On a dark window
    // the desktop's link colour serves if it reaches 160; a pure blue link, at about 128, is
    // replaced by the fixed light blue, at about 204.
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
    // Marks the frame for later palette changes; styleCaption() gives it today's colour, and
    // followDesktopPalette() installs the shared restyler with the first frame and does nothing
    // for the next ones.
    frame->setProperty(kCaptionFrame, true);
    styleCaption(frame);
    followDesktopPalette();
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
        // The middle is read before the height changes, since setHeight() moves the bottom edge.
        // With top 100, height 17 and a needed height of 20, the middle is 108 and the new top 108
        // - 10 = 98.
        const int middle = place.center().y();
        place.setHeight(needed.height());
        place.moveTop(middle - needed.height() / 2);
    }
    // Width grows to the right only, so the left edge stays aligned with its neighbours.
    if (place.width() < needed.width())
        place.setWidth(needed.width());
    box->setGeometry(place);
    return box;
}

QMenu* addNamedMenu(QMenuBar* bar, const char* objectName, const char* caption)
{
    QMenu* menu = bar->addMenu(text(caption));
    menu->setObjectName(QLatin1String(objectName));
    // The mnemonic mark stays in the visible title but is taken out of the spoken name.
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
    // The shortcut belongs to the windows of the widgets that hold the action, so the window
    // itself must hold it too, besides the menu.
    window->addAction(index);
    return index;
}

void paintLightYellow(QWidget* window)
{
    // Without this, a child widget would not paint its palette's background.
    window->setAutoFillBackground(true);
    QPalette light = window->palette();
    light.setColor(QPalette::Window, QColor(255, 255, 192));
    // A dark desktop's light text would vanish on the yellow; the text stays black on it.
    light.setColor(QPalette::WindowText, Qt::black);
    // Also sets WA_SetPalette, so caption frames inside the window take their colour from the
    // yellow, at a lightness of about 223, and get blue even on a dark desktop.
    window->setPalette(light);
}

void centreOnFirstShow(QWidget* window)
{
    window->installEventFilter(new FirstShowCentring(window));
}

QPushButton* addDialogButton(QDialogButtonBox* box, const char* objectName, const char* caption)
{
    // ActionRole makes the box emit neither accepted() nor rejected(); the caller connects the
    // button itself.
    auto* button = box->addButton(text(caption), QDialogButtonBox::ActionRole);
    button->setObjectName(QLatin1String(objectName));
    button->setAccessibleName(text(caption));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would press them.
    button->setAutoDefault(false);
    return button;
}

QString shownTime(const QString& stamp)
{
    // No time zone conversion takes place: a stamp in UTC is shown with its UTC hours.
    const QDateTime time = QDateTime::fromString(stamp, Qt::ISODate);
    return time.isValid() ? time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : stamp;
}

} // namespace pkp
