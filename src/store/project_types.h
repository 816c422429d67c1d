// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace pkp {

// One sub page: what a row of the page list carries.
struct PageRow {
    QString title;
    QString fileName;
    int color = 1;

    bool operator==(const PageRow&) const = default;
};

// Equal texts, told apart cheaply when both share one copy, as rows handed on unchanged do.
inline bool sameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The t_Main record as stored.
struct MainRecord {
    bool hasStamp = false; // false when AplVersion is null
    double aplVersion = 0.0;
    QString updateDate;
    QString fileName;
    QString filePath;
    int htmlCounter = 0;
    QString mainTitle;
    QString backName;
    QString backUrl;
    int color = 1;
    int editLinkPosition = 1;
};

// What a commit of the main window stores: the three fields, the marks and pages 1..n.
struct MainPageState {
    QString mainTitle;
    QString backName;
    QString backUrl;
    int color = 1;            // the colour scheme the window's menu marks, 1..7
    int editLinkPosition = 0; // highest marked alignment entry, 0 when none is marked
    std::vector<PageRow> pages;
};

} // namespace pkp
