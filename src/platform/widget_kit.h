// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QAction;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPalette;
class QPushButton;
class QString;
class QWidget;

namespace pkp {

// The pieces every window of the program is built from, named as the tests and tools find them.

// A frame with its caption on the top line, in the frame font and the caption colour.
QGroupBox* makeFrame(QWidget* parent, const char* objectName, const char* caption, QRect place);
// Blue on a light window; a light blue the eye can read on a dark one.
QColor captionColor(const QPalette& palette);

QLineEdit* makeLineEdit(QWidget* parent, const char* objectName, const char* accessibleName,
                        QRect place, const QFont& font);

// Grown about its middle line where the style's square would not fit into `place`.
QCheckBox* makeCheckBox(QWidget* parent, const char* objectName, const char* caption, QRect place);

QMenu* addNamedMenu(QMenuBar* bar, const char* objectName, const char* caption);
QAction* addNamedAction(QMenu* menu, const char* objectName, const char* caption);
// The help index entry: F1 reaches it from whichever control of `window` has the focus.
QAction* addHelpIndex(QMenu* menu, QWidget* window, const char* caption);

// A button of a dialog's own that Enter never presses, named and captioned alike.
QPushButton* addDialogButton(QDialogButtonBox* box, const char* objectName, const char* caption);
// A stored ISO-8601 time as lists show it; a text that is not one is shown as it stands.
QString shownTime(const QString& stamp);

// The light-yellow background of the splash and version windows, with black text on it.
void paintLightYellow(QWidget* window);

// Centres `window` on its screen when it is first shown, and never moves it again. A window
// larger than the screen's free area is made to fit it, as far as its minimum size allows.
void centreOnFirstShow(QWidget* window);

} // namespace pkp
