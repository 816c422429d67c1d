// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QString>

namespace pkp {

// Rewrites the project at `path` (written by an older version) into a fresh copy of the
// template and puts the copy in its place. `folder` is the project folder ending with "/";
// the copy is built beside `path` under a temporary name.
// On failure, with the error text, the old file is left byte for byte as it was, the copy is
// removed and neither file stays open. Values are carried over as stored: a null stays null (every
// reader takes it as empty text or the field's default), except that a stamp below 1.21 (a null
// stamp counting as 0) resets EditLinkPosition to 1.
Result<void> convertOldProject(const QString& folder, const QString& path,
                               const QString& templatePath);

// The template copy that earlier versions built in `folder`; a conversion removes one left there.
QString conversionCopyPath(const QString& folder);

} // namespace pkp
