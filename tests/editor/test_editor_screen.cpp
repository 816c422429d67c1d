// SPDX-License-Identifier: GPL-3.0-or-later
// The editor on the screen it opens on: run at a scale of 1.5 on a 1600×900 laptop screen
// beside a large one, as the test's own screens say.
#include "editor_fixture.h"
#include "settings_store.h"
#include "ui_metrics.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

using namespace pkp;

namespace {

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

QRect onScreen(QWidget* widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// The form's own size: the client area and the preview beside it, the menu bar above.
QSize formSize(PageEditor& editor)
{
    return {twipsToPixels(10695) + twipsToPixels(7440),
            twipsToPixels(7215) + editor.findChild<QMenuBar*>()->sizeHint().height()};
}

bool showOn(PageEditor& editor, const char* screen)
{
    QScreen* wanted = screenNamed(QLatin1String(screen));
    if (!wanted)
        return false;
    // As a window opened over another on that screen.
    editor.setScreen(wanted);
    editor.move(wanted->geometry().topLeft());
    return showAndActivate(editor) && editor.screen() == wanted;
}

} // namespace

class TestEditorScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(screenNamed(QStringLiteral("laptop")) && screenNamed(QStringLiteral("desk")),
                 "run with the offscreen screens of data/small_and_large_screens.json");
        QCOMPARE(screenNamed(QStringLiteral("laptop"))->availableGeometry().size(),
                 QSize(1067, 600));
    }

    // On the laptop the whole window, its find bar with every button, and the preview are
    // on the screen; on the large screen the form keeps its own size.
    void fitsTheScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("formSized");
        QTest::newRow("1600x900 at 1.5") << "laptop" << false;
        QTest::newRow("3840x2160 at 1.5") << "desk" << true;
    }
    void fitsTheScreen()
    {
        QFETCH(QString, screen);
        QFETCH(bool, formSized);
        EditorFixture f;
        QVERIFY(f.make());
        auto editor = f.open(0);
        QVERIFY(showOn(*editor, qPrintable(screen)));
        QTest::keyClick(textBox(*editor), Qt::Key_F, Qt::ControlModifier); // the find bar
        QWidget* bar = editor->findChild<QWidget*>(QStringLiteral("findBar"));
        QVERIFY(bar->isVisible());
        const QRect area = editor->screen()->availableGeometry();
        QVERIFY2(area.contains(editor->frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2").arg(editor->width()).arg(editor->height())));
        if (formSized)
            QCOMPARE(editor->size(), formSize(*editor));
        const QList<QWidget*> parts{bar, editor->findChild<QMenuBar*>(), titleBox(*editor),
                                    textBox(*editor),
                                    editor->findChild<QWidget*>(QStringLiteral("txt_Preview"))};
        QList<QPushButton*> buttons = bar->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 4);
        for (QWidget* part : parts + QList<QWidget*>(buttons.begin(), buttons.end())) {
            QVERIFY(part);
            QVERIFY2(part->isVisible() && area.contains(onScreen(part)),
                     qPrintable(part->objectName()));
            QVERIFY2(part->width() > 0 && part->height() > 0, qPrintable(part->objectName()));
        }
    }

    // Maximised, the text box and the preview take the room; the title keeps its height.
    void maximisedTextAndPreviewGrow()
    {
        EditorFixture f;
        QVERIFY(f.make());
        auto editor = f.open(0);
        QVERIFY(showOn(*editor, "desk"));
        QWidget* pane = editor->findChild<QWidget*>(QStringLiteral("txt_Preview"));
        QVERIFY(pane);
        const QSize text = textBox(*editor)->size();
        const QSize preview = pane->size();
        const int title = titleBox(*editor)->height();
        editor->showMaximized();
        QTRY_VERIFY(editor->width() > formSize(*editor).width() * 3 / 2);
        QVERIFY(textBox(*editor)->width() > text.width() * 3 / 2);
        QVERIFY(textBox(*editor)->height() > text.height() * 3 / 2);
        QVERIFY(pane->width() > preview.width() * 3 / 2);
        QVERIFY(pane->height() > preview.height() * 3 / 2);
        QCOMPARE(titleBox(*editor)->height(), title);
        // The preview stays right of the text, the text frame below the title.
        QVERIFY(onScreen(pane).left() >= onScreen(textBox(*editor)).right());
        QVERIFY(onScreen(textBox(*editor)).top() >= onScreen(titleBox(*editor)).bottom());
    }

    // The size the user gave the window comes back next time; a size the screen forced, or a
    // remembered size larger than the screen, does not make the window larger than the screen.
    void chosenSizeIsRemembered_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("chosen");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("smaller") << "desk" << QSize(900, 420) << false;
        QTest::newRow("larger") << "desk" << QSize(1800, 900) << false;
        QTest::newRow("maximised") << "desk" << QSize() << true;
        QTest::newRow("larger than the next screen") << "laptop" << QSize(1800, 900) << false;
    }
    void chosenSizeIsRemembered()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, chosen);
        QFETCH(bool, maximised);
        QTemporaryDir settingsDir;
        QtSettingsStore settings(settingsDir.filePath(QStringLiteral("settings.ini")));
        EditorFixture f;
        QVERIFY(f.make());
        f.settings = &settings;
        {
            auto editor = f.open(0);
            QVERIFY(showOn(*editor, "desk"));
            if (maximised)
                editor->showMaximized();
            else
                editor->resize(chosen);
            QTRY_VERIFY(editor->isMaximized() == maximised);
            action(*editor, "mnu_Close")->trigger();
            QVERIFY(!editor->isVisible());
        }
        auto editor = f.open(0);
        QVERIFY(showOn(*editor, qPrintable(screen)));
        QTRY_COMPARE(editor->isMaximized(), maximised);
        // Maximised, the desktop places the window and its frame.
        const QRect area = editor->screen()->availableGeometry();
        const QSize frame = editor->frameGeometry().size() - editor->size();
        if (!maximised) {
            QVERIFY(area.contains(editor->frameGeometry()));
            QCOMPARE(editor->size(), chosen.boundedTo(area.size() - frame));
        }

        // Closed again unchanged, the forced size is not taken for a choice.
        action(*editor, "mnu_Close")->trigger();
        auto again = f.open(0);
        QVERIFY(showOn(*again, "desk"));
        if (!maximised)
            QCOMPARE(again->size(), chosen);
    }

    // Never asked: the window keeps the form's size.
    void nothingRememberedKeepsTheFormSize()
    {
        QTemporaryDir settingsDir;
        QtSettingsStore settings(settingsDir.filePath(QStringLiteral("settings.ini")));
        EditorFixture f;
        QVERIFY(f.make());
        f.settings = &settings;
        {
            auto editor = f.open(0);
            QVERIFY(showOn(*editor, "laptop"));
            action(*editor, "mnu_Close")->trigger();
        }
        auto editor = f.open(0);
        QVERIFY(showOn(*editor, "desk"));
        QCOMPARE(editor->size(), formSize(*editor));
    }
};

QTEST_MAIN(TestEditorScreen)
#include "test_editor_screen.moc"
