// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

class QMimeData;
class QWidget;

namespace pkp {

// The project file a drag carries: exactly one local file whose name ends in ".qph".
std::optional<QString> draggedProjectFile(const QMimeData* data);

// Lets `window` and its text `boxes` take a dropped project file, handing its path to `open`
// once the drop is over. Other file drags are refused there; text drags stay with the boxes.
void acceptProjectDrops(QWidget* window, std::initializer_list<QWidget*> boxes,
                        std::function<void(const QString&)> open);

} // namespace pkp
