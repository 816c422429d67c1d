#pragma once

#include "common_dialog.h"

class QWidget;

namespace pkp {

class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    std::optional<QString> chooseOpen(const QString& title, const QString& filter,
                                      const QString& initialName) override;
    std::optional<QString> chooseSave(const QString& title, const QString& filter,
                                      const QString& initialName, bool confirmOverwrite) override;

private:
    QWidget* parent_;
};

} // namespace pkp
