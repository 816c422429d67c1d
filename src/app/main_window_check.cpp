// SPDX-License-Identifier: GPL-3.0-or-later
// ﾌｧｲﾙ > ｻｲﾄの点検 and the way from a listed place to the page editor.
#include "main_window.h"

#include "site_check_window.h"

namespace pkp {

void MainWindow::siteCheckCommand()
{
    // The check reads index.htm as the last commit wrote it.
    if (!projectOpen() || !commitMainPage())
        return;
    bool checkExternal = false;
    runSiteCheck(checkExternal);
}

void MainWindow::runSiteCheck(bool& checkExternal)
{
    while (projectOpen()) {
        const std::span<const PageRow> rows = site_.pages().pageRows();
        SiteCheckWindow window({services_.prompter, site_.folder(),
                                std::vector<PageRow>(rows.begin(), rows.end()),
                                services_.checkLinks},
                               this);
        window.setCheckExternal(checkExternal);
        window.runCheck();
        services_.windowRunner().run(window);
        checkExternal = window.checkExternal();
        const std::optional<SitePlace> place = window.chosen();
        if (!place)
            return;
        if (!site_.selectPageFile(place->file))
            return;
        openPageEditor(nullptr, place->line);
        // The program is quitting, or the editor kept the main window hidden.
        if (!isVisible())
            return;
    }
}

} // namespace pkp
