// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_head.h"
#include "text_file.h"

#include <QString>

namespace pkp {

inline constexpr int kMaxHtmlCounter = 32767;
inline constexpr const char* kStartMarker = "<!q_pkphtm s>";
inline constexpr const char* kEndMarker = "<!q_pkphtm e>";

// "qph" + n as five digits + ".htm"; a longer number is written whole.
QString pageFileName(int n);

// Only a bare ".htm" name inside the project folder is ever opened, written or deleted as a
// page: never a path out of it, nor the project file, the template or index.htm.
bool isPageFileName(const QString& name);

// The format has no escape for the end marker: a text holding it would come back cut there.
bool containsEndMarker(const QString& text);

// The page file's text. `text` is the editor's text with "\n" line breaks; they are
// written as CR LF, and the end marker follows its last character directly. `head` adds
// the site's lines to the head.
QString pageFileText(const QString& title, int color, const QString& text,
                     const PageHead& head = {});

// Writes folder + fileName; a name that is not bare fails without touching anything.
Result<void> writePageFile(const QString& folder, const QString& fileName, const QString& title,
                           int color, const QString& text, const PageHead& head = {});

// The text between the markers with "\n" line breaks and the writer's references of
// characters outside the code page turned back into them; empty when the file is missing,
// unreadable, not bare, a link out of the folder or has no start marker; up to the end when
// no end marker follows.
QString readPageText(const QString& folder, const QString& fileName);
QString pageTextFromFile(const QString& fileText);

// Removes a page's file; a name that is not bare is left alone.
Result<void> deletePageFile(const QString& folder, const QString& fileName);

} // namespace pkp
