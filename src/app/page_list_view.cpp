// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_list_view.h"

#include <QKeyEvent>

namespace pkp {

namespace {

bool isSelectionKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

void PageListView::keyPressEvent(QKeyEvent* event)
{
    QListView::keyPressEvent(event);
    const QModelIndex current = currentIndex();
    // Home on the current row, or Up on the first, moves nothing and so would select nothing.
    if (isSelectionKey(event->key()) && current.isValid() && !selectionModel()->isSelected(current))
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

} // namespace pkp
