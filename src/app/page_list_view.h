#pragma once

#include <QListView>

namespace pkp {

// lst_Main's view: a row becomes selected by a click or a selection key, never by the focus
// moving in (a view takes its first row as current when it gains the focus with none).
class PageListView : public QListView {
public:
    explicit PageListView(QWidget* parent = nullptr) : QListView(parent) {}

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace pkp
