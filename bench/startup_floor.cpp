// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of start-up: a bare main window of the same Qt, shown, then the first turn of the
// event loop ends it.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(540, 480);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
