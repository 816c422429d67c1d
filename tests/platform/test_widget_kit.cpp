// SPDX-License-Identifier: GPL-3.0-or-later
// The shared pieces of the windows, built offscreen on light and dark palettes.
#include "ui_metrics.h"
#include "widget_kit.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <cmath>

using namespace pkp;

namespace {

// Builds frames, a light yellow window and a centred window from the widget kit, then reads back
// their colours and positions. Legibility is measured, not judged by eye: luminance() weighs the
// linear channels of a colour, contrast() compares two such values, and the tests ask for at least
// 4.5, the usual accessibility minimum for normal text. Two tests change the palette of the whole
// application, so they take their readings first, restore the old palette and only then compare.
double luminance(const QColor& c)
{
    const auto channel = [](double v) {
        // Undoes the sRGB curve, which is a straight line near black and a power above it, so that
        // the channels can be added as light.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black 0. Pure blue gives only 0.0722, which is
    // why it reads well on white (1.05 / 0.1222, about 8.6) and badly on dark windows.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Sets the three roles in every colour group, so active and inactive windows look the same to the
// tests.
QPalette paletteOf(const QColor& window, const QColor& text, const QColor& link)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Link, link);
    return palette;
}

} // namespace

class TestWidgetKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void frameCaptionIsLegible_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("blue");
        QTest::newRow("light") << paletteOf(QColor(240, 240, 240), Qt::black, Qt::blue) << true;
        // The link colour differs from pure blue here, yet the caption must still be pure blue: on
        // a light window the link is not used.
        QTest::newRow("white") << paletteOf(Qt::white, Qt::black, QColor(0, 102, 204)) << true;
        // Blue on this window has a contrast of only about 1.8, so neither plain blue nor this
        // link colour will do.
        QTest::newRow("dark, link left blue")
            << paletteOf(QColor(35, 38, 41), QColor(239, 240, 241), Qt::blue) << false;
        // This link colour reaches about 6.7 on its window and would pass.
        QTest::newRow("dark, light link")
            << paletteOf(QColor(30, 30, 30), Qt::white, QColor(61, 174, 233)) << false;
        // The link is darker still, about 1.3 on black, so a caption that simply took the link
        // colour would fail.
        QTest::newRow("black") << paletteOf(Qt::black, Qt::white, QColor(0, 0, 128)) << false;
    }
    void frameCaptionIsLegible()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, blue);
        QWidget window;
        window.setPalette(palette);
        QGroupBox* frame = makeFrame(&window, "fra_Test", "メインタイトル", QRect(0, 0, 200, 50));
        window.show();
        frame->ensurePolished();

        const QColor caption = frame->palette().color(QPalette::WindowText);
        // Only light windows fix the exact colour. On dark ones any caption that reaches the ratio
        // is accepted.
        if (blue)
            QCOMPARE(caption, QColor(Qt::blue));
        const double ratio = contrast(caption, palette.color(QPalette::Window));
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        QCOMPARE(frame->objectName(), QStringLiteral("fra_Test"));
        QCOMPARE(frame->accessibleName(), QStringLiteral("メインタイトル"));
    }

    void frameCaptionFollowsThePaletteOfTheDesktop()
    {
        const QPalette before = QApplication::palette();
        const QPalette dark = paletteOf(QColor(35, 38, 41), QColor(239, 240, 241), Qt::blue);
        QWidget window;
        QGroupBox* frame = makeFrame(&window, "fra_Test", "サブタイトル", QRect(0, 0, 200, 50));
        window.show();
        QCOMPARE(frame->palette().color(QPalette::WindowText), QColor(Qt::blue));

        QApplication::setPalette(dark);
        // Measured while the dark palette is in force; the frame was built before the change and
        // must recolour itself.
        const double onDark =
            contrast(frame->palette().color(QPalette::WindowText), dark.color(QPalette::Window));
        QApplication::setPalette(before);

        QVERIFY2(onDark >= 4.5, qPrintable(QString::number(onDark)));
        // The way back counts as well: once the old palette returns, the caption is blue again.
        QCOMPARE(frame->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }

    // The splash and version windows keep their light yellow in a dark desktop; their text
    // must keep a colour that reads on it, before and after the desktop turns dark.
    void lightYellowKeepsLegibleText()
    {
        const QPalette before = QApplication::palette();
        const QPalette dark = paletteOf(QColor(35, 38, 41), QColor(239, 240, 241), Qt::blue);
        // Set before the window exists, so the first reading shows a window built on a dark
        // desktop.
        QApplication::setPalette(dark);
        QWidget window;
        paintLightYellow(&window);
        QLabel* label = new QLabel(QStringLiteral("ぽこぺHTML Version 1.24"), &window);
        window.show();
        const QPalette seen = label->palette();
        // Going back and then dark again makes the palette change reach a window that is already
        // shown.
        QApplication::setPalette(before);
        QApplication::setPalette(dark);
        const QPalette afterChange = label->palette();
        QApplication::setPalette(before);

        QCOMPARE(window.palette().color(QPalette::Window), QColor(255, 255, 192));
        for (const QPalette& palette : {seen, afterChange}) {
            // The dark desktop's own text colour would reach only about 1.1 on this yellow.
            const double ratio = contrast(palette.color(QPalette::WindowText),
                                          window.palette().color(QPalette::Window));
            QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        }
    }

    void centredOnTheFirstShowOnly()
    {
        QWidget window;
        window.setFixedSize(300, 200);
        // Must come before show(), since it acts on the first one.
        centreOnFirstShow(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->geometry();
        // One pixel of slack, as the centre of an even width or height is rounded to a whole
        // pixel.
        QVERIFY(qAbs(window.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(window.frameGeometry().center().y() - screen.center().y()) <= 1);

        // Moved by the user, hidden and shown again: it stays where it was put.
        window.move(10, 20);
        window.hide();
        window.show();
        QCOMPARE(window.pos(), QPoint(10, 20));
    }
};

QTEST_MAIN(TestWidgetKit)
#include "test_widget_kit.moc"
