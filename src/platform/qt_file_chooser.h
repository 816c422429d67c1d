// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file_dialog.h"

class QWidget;

namespace pkp {

// Builds a new QFileDialog for each request, so nothing but the parent carries over between them.
class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    std::optional<QString> chooseOpen(const FileRequest& request) override;
    std::optional<QString> chooseSave(const FileRequest& request) override;

private:
    // Not deleted here; it must still exist whenever a dialog is opened.
    QWidget* parent_;
};

} // namespace pkp
