// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace pkp {

// frm_About: the program's icon, name and version, loaded anew at every display.
class AboutWindow : public QDialog {
public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

} // namespace pkp
