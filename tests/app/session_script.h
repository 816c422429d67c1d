// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project_fixture.h"
#include "scratch_folders.h"
#include "scripted_platform.h"
#include "session_end.h"
#include "utf8_text.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include <functional>

// The session manager's side: what it was asked, in order, with the prompts in between.
struct ScriptedSession : pkp::SessionEnd {
    bool interaction = true;
    QStringList log;
    bool allowsInteraction() override
    {
        log << QStringLiteral("allows?");
        return interaction;
    }
    void cancel() override { log << QStringLiteral("cancel"); }
    void release() override { log << QStringLiteral("release"); }
};

// A project of one page, "P", whose next page would be qph00001.htm.
inline QString onePageProject(fixture::ScratchFolders& folders, const QString& mainTitle = {})
{
    fixture::ProjectSetup setup;
    setup.htmlCounter = 1;
    setup.mainTitle = mainTitle;
    setup.pages = {{QStringLiteral("P"), QStringLiteral("qph00000.htm"), 2}};
    return folders.project(setup);
}

// A file beside the project.
inline QString inFolder(const QString& path, const char* name)
{
    return QFileInfo(path).absolutePath() + QLatin1Char('/') + QLatin1String(name);
}

// Runs `step` on the next window the program runs, which must be the page editor.
inline void whenEditorUp(ScriptedWindows& windows, std::function<void(QWidget*)> step)
{
    windows.queue("frm_Edit", std::move(step));
}

template <typename T> T* in(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

inline void typePage(QWidget* editor, const QString& title, const QString& text)
{
    in<QLineEdit>(editor, "txt_Title")->setText(title);
    in<QPlainTextEdit>(editor, "txt_Edit")->setPlainText(text);
}
