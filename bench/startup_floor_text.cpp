// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of any window that draws Japanese: the bare main window of startup_floor with a
// menu bar of one Japanese menu and a label of Japanese text, shown, then the first turn of the
// event loop ends it.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QString::fromUtf8("ﾌｧｲﾙ(&F)"));
    window.setCentralWidget(new QLabel(QString::fromUtf8("メインタイトル")));
    window.resize(540, 480);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
