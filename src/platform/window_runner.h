// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QDialog;

namespace pkp {

// Every modal window of the program (the page editor and its insertion dialogs, the transfer
// dialog and its progress window, the version window) runs through this, so that tests act on the
// very window the program opens instead of looking for one.
class WindowRunner {
public:
    virtual ~WindowRunner() = default;
    // Shows `window` modally until it closes; the value is its result code.
    virtual int run(QDialog& window) = 0;
};

// The window's own modal loop.
class ModalWindowRunner : public WindowRunner {
public:
    int run(QDialog& window) override;
};

// The runner to use when a caller gives none.
WindowRunner& modalWindows();

} // namespace pkp
