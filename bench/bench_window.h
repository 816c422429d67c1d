// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "main_window.h"
#include "page_list.h"
#include "scripted_platform.h"
#include "settings_store.h"

#include <QTemporaryDir>

#include <memory>

namespace bench {

// The real main window with scripted boxes and settings in a folder of their own.
struct WindowUnderTest {
    QTemporaryDir settingsDir;
    ScriptedPrompter prompter;
    QueuedFileChooser chooser;
    RecordingLauncher launcher;
    ScriptedWindows windows; // the modal windows, answered by the steps queued
    std::unique_ptr<pkp::QtSettingsStore> settings;
    std::unique_ptr<pkp::MainWindow> window;

    WindowUnderTest();
    // Opens the project as the command line does; false when anything was shown.
    bool open(const QString& file);
    // Opens `file` and commits once, so index.htm and the copy's folder are as a commit leaves
    // them.
    bool openCommitted(const QString& file);
    bool quiet() const { return prompter.prompts.isEmpty(); }
    // The page list behind lst_Main.
    pkp::PageList& pages() const;
};

} // namespace bench
