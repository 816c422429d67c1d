// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_runner.h"

#include <QDialog>

namespace pkp {

// Runs dialogs through QDialog::exec(), with one shared runner made on first use.
int ModalWindowRunner::run(QDialog& window)
{
    return window.exec();
}

WindowRunner& modalWindows()
{
    static ModalWindowRunner runner;
    return runner;
}

} // namespace pkp
