// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace pkp {

// Lets screen readers meet the preview pane as a document they can read but not change.
void installPreviewAccessibility();

} // namespace pkp
