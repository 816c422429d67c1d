// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace pkp {

// Windows on the screen they open on, and controls that follow their window's size.

// The room a window of `window`'s frame may take on its screen: the free area less the frame.
QSize roomOnScreen(const QWidget* window);
// Shrinks `window` (as far as its minimum size allows) to the room on its screen, centres it,
// and keeps its frame inside the screen's free area.
void fitOnScreen(QWidget* window);

// A form of fixed size that, when first shown, is larger than the free area of its screen gets
// its controls in a scroll area, and the window starts at the room there is; it may be resized
// up to the form's own size. Where the form fits, nothing changes.
void scrollWhenLargerThanScreen(QWidget* window);

// Keeps `child` at `place` in its parent while the parent has its `base` size; a larger or
// smaller parent widens or narrows it (Qt::Horizontal) and lengthens or shortens it
// (Qt::Vertical) by as much.
void keepAnchored(QWidget* child, QRect place, QSize base, Qt::Orientations grows);

} // namespace pkp
