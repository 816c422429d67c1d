// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>

namespace pkp {

// lst_Main's view. The focus moving in makes the first row current without selecting it;
// a selection key then always selects the row it lands on, even the current one.
class PageListView : public QListView {
public:
    explicit PageListView(QWidget* parent = nullptr) : QListView(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace pkp
