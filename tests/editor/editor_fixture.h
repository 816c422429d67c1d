// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "opened_project.h"
#include "page_editor.h"
#include "page_session.h"
#include "scripted_platform.h"
#include "utf8_text.h"

#include <memory>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// A project from the template, opened, with its page list loaded as the main window does,
// and the scripted desktop the editor asks through.
struct EditorFixture : fixture::OpenedProject {
    pkp::PageSession session{pages, database};
    ScriptedPrompter prompter;
    QueuedFileChooser chooser;
    RecordingLauncher launcher;
    ScriptedWindows windows;
    QString mainCaption = QStringLiteral("ぽこぺHTML - site.qph");
    pkp::SettingsStore* settings = nullptr; // none: the preview shows, nothing is remembered

    // The editor on `row`, captioned the way the main window does it.
    std::unique_ptr<pkp::PageEditor> open(int row);
    int storedCounter();
};

QLineEdit* titleBox(pkp::PageEditor& editor);
QPlainTextEdit* textBox(pkp::PageEditor& editor);
QAction* action(pkp::PageEditor& editor, const char* objectName);

// The bytes a page file must hold, built line by line; `cp932Title` and `cp932Text` are
// already Shift_JIS, the text with CR LF breaks.
QByteArray expectedPageFile(const QByteArray& cp932Title, int color, const QByteArray& cp932Text);

pkp::PageRow page(const char* title, const char* fileName, int color = 1);
fixture::ProjectSetup project(int htmlCounter, std::vector<pkp::PageRow> pages,
                              QString filePath = {});
// A page file in an older layout: the reader looks only at the markers.
QByteArray pageWithText(const QByteArray& cp932Text);

void typeInto(pkp::PageEditor& editor, const QString& title, const QString& text);
bool showAndActivate(QWidget& window);
// The object names of the controls that Tab reaches, in order, from `start` round to it again.
QStringList tabWalk(QWidget* start);
