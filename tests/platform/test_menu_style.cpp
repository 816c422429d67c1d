// SPDX-License-Identifier: GPL-3.0-or-later
// Menu captions in Japanese are drawn whole: the text a menu paints is read back from its
// painter, so a caption the style shortened shows as one with "…" in it.
#include "menu_style.h"

#include <QApplication>
#include <QMenu>
#include <QPaintEngine>
#include <QStyleFactory>
#include <QTest>
#include <QTextItem>

#include <memory>

using namespace pkp;

namespace {

// Keeps the text of every run a painter draws on it, and nothing else.
class TextRecordingEngine : public QPaintEngine {
public:
    QString drawn;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { drawn += item.text(); }
    Type type() const override { return User; }
};

class TextRecorder : public QPaintDevice {
public:
    QString drawn() const { return engine_.drawn; }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 500;
        }
    }

private:
    mutable TextRecordingEngine engine_;
};

// The captions of the page editor's ファイル menu, one of them with a shortcut beside it.
QString drawnMenu(QStyle* style, const QFont& font)
{
    QMenu menu;
    menu.setStyle(style);
    menu.setFont(font);
    menu.addAction(QString::fromUtf8("ﾌｧｲﾙから読込み(&R)"));
    menu.addAction(QString::fromUtf8("保存(&S)"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    menu.addAction(QString::fromUtf8("新規として保存(&N)"));
    menu.addAction(QString::fromUtf8("以前の版(&V)..."));
    menu.addAction(QStringLiteral("Open file(&O)"));
    menu.resize(menu.sizeHint());
    TextRecorder recorder;
    menu.render(&recorder);
    return recorder.drawn();
}

} // namespace

class TestMenuStyle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captionsAreDrawnWhole_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("pointSize");
        for (const char* style : {"fusion", "windows"})
            for (int size : {9, 12, 16})
                QTest::addRow("%s %d pt", style, size) << QString::fromLatin1(style) << size;
    }
    void captionsAreDrawnWhole()
    {
        QFETCH(QString, style);
        QFETCH(int, pointSize);
        // Latin letters from one font and Japanese from the fallback, as on most desktops.
        const QFont font(QStringLiteral("DejaVu Sans"), pointSize);
        MenuCaptionStyle captions(QStyleFactory::create(style));
        const QString drawn = drawnMenu(&captions, font);
        QVERIFY2(!drawn.contains(QChar(0x2026)), qPrintable(drawn));
        for (const char* caption : {"ﾌｧｲﾙから読込み(R)", "保存(S)", "新規として保存(N)",
                                    "以前の版(V)...", "Open file(O)"})
            QVERIFY2(drawn.contains(QString::fromUtf8(caption)), caption);
    }

    // The program's menus take the style in use and keep everything else of it.
    void installWrapsTheStyleInUse()
    {
        QApplication::setStyle(QStringLiteral("fusion"));
        installMenuCaptionStyle();
        auto* wrapped = dynamic_cast<MenuCaptionStyle*>(QApplication::style());
        QVERIFY(wrapped);
        QCOMPARE(wrapped->baseStyle()->name(), QStringLiteral("fusion"));
    }
};

QTEST_MAIN(TestMenuStyle)
#include "test_menu_style.moc"
