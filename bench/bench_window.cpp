// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_window.h"

#include <QFileInfo>
#include <QListView>

namespace bench {

// Builds the main window on scripted services and opens projects in it for the benchmarks, with
// success judged by the window's state and by no prompt having been recorded.
WindowUnderTest::WindowUnderTest()
{
    settings = std::make_unique<pkp::QtSettingsStore>(
        settingsDir.filePath(QStringLiteral("settings.ini")));
    settings->setValue(QStringLiteral("Version"), QStringLiteral("LastVersion"),
                       QStringLiteral("01.24"));
    const QString appFolder = QFileInfo(QStringLiteral(POKOPE_TEMPLATE_PATH)).absolutePath();
    pkp::AppServices services{prompter, chooser, launcher, *settings, appFolder, 0, {}, nullptr};
    services.windows = &windows;
    window = std::make_unique<pkp::MainWindow>(services);
}

pkp::PageList& WindowUnderTest::pages() const
{
    // The cast is unchecked: lst_Main must exist and have a PageList as its direct model.
    return *static_cast<pkp::PageList*>(
        window->findChild<QListView*>(QStringLiteral("lst_Main"))->model());
}

bool WindowUnderTest::open(const QString& file)
{
    window->openProject(file);
    // Prompts are not cleared here, so an earlier one also gives false.
    return window->projectOpen() && quiet();
}

bool WindowUnderTest::openCommitted(const QString& file)
{
    return open(file) && window->commitMainPage();
}

} // namespace bench
