// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The projects the maintenance tests compact and repair, and what they read back of them.
#include "project_database.h"
#include "project_fixture.h"

#include <optional>
#include <vector>

namespace fixture {

inline QString longTitle(int number)
{
    return QStringLiteral("%1 ").arg(number, 3, 10, QLatin1Char('0')) +
           QString(220, QChar(0x3042)); // 660 bytes, a few rows to a database page
}

inline fixture::ProjectSetup manyPages(int count)
{
    fixture::ProjectSetup setup;
    setup.mainTitle = QStringLiteral("大きなサイト");
    setup.backName = QStringLiteral("戻る");
    setup.backUrl = QStringLiteral("http://example.com/");
    setup.color = 4;
    setup.editLinkPosition = 3;
    setup.htmlCounter = count;
    for (int i = 0; i < count; ++i)
        setup.pages.push_back(
            {longTitle(i), QStringLiteral("qph%1.htm").arg(i, 5, 10, QLatin1Char('0')), i % 7 + 1});
    return setup;
}

struct Snapshot {
    pkp::MainRecord main;
    std::vector<pkp::PageRow> pages;
};

inline std::optional<Snapshot> snapshot(const QString& path)
{
    pkp::ProjectDatabase project;
    if (!project.open(path))
        return std::nullopt;
    const auto main = project.readMainRecord();
    if (!main)
        return std::nullopt;
    const auto pages = project.readPages();
    if (!pages)
        return std::nullopt;
    return Snapshot{*main, *pages};
}

} // namespace fixture
