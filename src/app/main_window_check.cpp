// SPDX-License-Identifier: GPL-3.0-or-later
// ﾌｧｲﾙ > ｻｲﾄの点検 and the way from a listed place to the page editor.
#include "main_window.h"

#include "page_list.h"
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
        const std::span<const PageRow> rows = pages_.pageRows();
        SiteCheckWindow window({services_.prompter, database_.folder(),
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
        int row = -1;
        for (int i = 1; i < pages_.count(); ++i)
            row = pages_.row(i).fileName == place->file ? i : row;
        if (row < 0)
            return;
        pages_.select(row);
        openPageEditor(nullptr, place->line);
        // The program is quitting, or the editor kept the main window hidden.
        if (!isVisible())
            return;
    }
}

} // namespace pkp
