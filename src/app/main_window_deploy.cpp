// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_command.h"
#include "main_window.h"
#include "page_commands.h"

namespace pkp {

// File > transfer: the site goes up as the last commit left it, so a refused commit stops it.
void MainWindow::deployCommand()
{
    if (!projectOpen() || !commitMainPage())
        return;
    DeployCommand({services_.prompter, services_.chooser, services_.secrets, services_.settings,
                   this, services_.windowRunner(), database_.path(), database_.folder(),
                   pageFileNames(pages_)})
        .run();
}

} // namespace pkp
