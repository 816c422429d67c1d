#pragma once

#include "page_session.h"
#include "result.h"

#include <QString>

#include <optional>

namespace pkp {

// A page the editor had not saved when the desktop session ended.
struct KeptPage {
    QString fileName; // the page's file; empty for a page that was never saved
    PageDraft page;
};

// Beside the project file, under its name with ".recovery" added.
QString keptPagePathFor(const QString& projectPath);

Result<void> writeKeptPage(const QString& path, const KeptPage& kept);
// nullopt when there is none or the file cannot be read as one.
std::optional<KeptPage> readKeptPage(const QString& path);

} // namespace pkp
