// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_draft.h"
#include "result.h"

#include <QString>

#include <optional>

namespace pkp {

// A page the editor had not saved when the desktop session ended.
struct KeptPage {
    QString fileName; // the page's file; empty for a page that was never saved
    PageDraft page;
};

// The main window's three fields as typed when the session ended and the project did not take them.
struct KeptFields {
    QString mainTitle;
    QString backName;
    QString backUrl;
    bool operator==(const KeptFields&) const = default;
};

// Beside the project file, under its name with ".recovery" added.
QString keptPagePathFor(const QString& projectPath);
// Beside the project file, under its name with ".main.recovery" added.
QString keptFieldsPathFor(const QString& projectPath);

Result<void> writeKeptPage(const QString& path, const KeptPage& kept);
// nullopt when there is none or the file cannot be read as one.
std::optional<KeptPage> readKeptPage(const QString& path);

Result<void> writeKeptFields(const QString& path, const KeptFields& kept);
// nullopt when there is none or the file does not hold all three fields as text.
std::optional<KeptFields> readKeptFields(const QString& path);

} // namespace pkp
