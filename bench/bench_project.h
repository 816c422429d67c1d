// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project_types.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace bench {

// A travel diary's page titles, kanji and kana as a user would type them.
std::vector<pkp::PageRow> makePages(int count);
pkp::MainPageState makeState(int pages);
// A page of some forty lines, as a diary entry runs; two iterations apart, the same text.
QString diaryText(int iteration);

// A project file of `pages` pages in a folder of its own, copied from a master made once
// per size, so a repetition's setup costs a file copy.
class ProjectCopy {
public:
    explicit ProjectCopy(int pages);
    bool ok() const { return ok_; }
    QString folder() const { return folder_; }
    QString file() const { return file_; }

private:
    QTemporaryDir dir_;
    QString folder_;
    QString file_;
    bool ok_ = false;
};

// The program's own settings and windows need an application object.
void ensureOffscreenPlatform();

} // namespace bench
