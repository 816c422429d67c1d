#pragma once

#include "result.h"

#include <QString>

#include <optional>

namespace pkp {

// A page the editor had not saved when the desktop session ended.
struct PageDraft {
    QString fileName; // the page's file; empty for a page that was never saved
    QString title;
    QString text;
    int color = 1;
};

// Beside the project file, under its name with ".recovery" added.
QString draftPathFor(const QString& projectPath);

Result<void> writeDraft(const QString& path, const PageDraft& draft);
// nullopt when there is no draft or it cannot be read as one.
std::optional<PageDraft> readDraft(const QString& path);

} // namespace pkp
