// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui_metrics.h"
#include "text.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace pkp {

namespace {

// Null when the window has no screen and there is no primary one either, so callers must check.
const QScreen* screenOf(const QWidget* window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// Taken from the primary screen whichever screen a window is on; 96 stands in when there is no
// screen.
double logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

int twipsToPixels(int twips)
{
    // At 96 DPI a pixel is 15 twips, so 100 twips give 6.67, rounded to 7.
    return qRound(twips * logicalDpi() / 1440.0);
}

QRect twipsRect(int left, int top, int width, int height)
{
    // Each value is rounded on its own: at 96 DPI left 100 and width 100 end at pixel 7 + 7 = 14,
    // though 200 twips alone make 13.
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QSize twipsSize(int width, int height)
{
    return {twipsToPixels(width), twipsToPixels(height)};
}

void installFontSubstitutions()
{
    // Qt tries the substitutes in the order listed.
    QFont::insertSubstitutions(
        text(kGothic), {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
    QFont::insertSubstitutions(text(kPGothic),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(text(kMincho),
                               {QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif CJK JP")});
}

QFont namedFont(const char* family, double pointSize, bool bold)
{
    QFont font(text(family));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    // The area's own origin counts on a second screen: left 1920, 1920 wide, with an 800 wide
    // window gives 1920 + 560 = 2480.
    window->move(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2);
}

BusyCursor::BusyCursor()
{
    // Qt stacks override cursors, so nested instances work as long as each set has its one
    // restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

std::function<void(bool)> busyCursor()
{
    // Every true needs a later false, or the wait cursor stays.
    return [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

void waitWhileProcessingEvents(int milliseconds)
{
    // User input is handled too, so the caller's slots may run again before this returns.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QString spokenCaption(const QString& caption)
{
    QString spoken = caption;
    // "File(&F)" becomes "File(F)".
    return spoken.remove(QLatin1Char('&'));
}

QString literalCaption(const QString& text)
{
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace pkp
