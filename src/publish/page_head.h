// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>
#include <string_view>

namespace pkp {

// The lines a site's settings add to the head of index.htm and of every page file, between
// <head> and <title>. All off writes none: the files stay exactly as they always were.
struct PageHead {
    bool phone = false;   // readable on a phone: a viewport, and long lines wrapped there
    bool charset = false; // the page names its own code page
    bool robots = false;  // search engines keep out

    bool operator==(const PageHead&) const = default;
};

inline constexpr std::string_view kCharsetLine =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">";
inline constexpr std::string_view kViewportLine =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
// Only on narrow screens, so a desktop browser lays the page out as it always did.
inline constexpr std::string_view kPhoneStyleLine =
    "<style>@media (max-width:960px){body{overflow-wrap:break-word}"
    "pre{white-space:pre-wrap}img{max-width:100%;height:auto}}</style>";
inline constexpr std::string_view kRobotsMetaLine =
    "<meta name=\"robots\" content=\"noindex, nofollow, noarchive\">";

inline constexpr const char* kRobotsFileName = "robots.txt";
// The robots.txt that keeps every crawler out of the site.
QByteArray robotsFileContent();
// The line a robots.txt of the user's own needs under "User-agent: *".
inline constexpr const char* kRobotsLine = "Disallow: /";

// The head lines of `head`, each ending with CR LF; empty when all are off.
QByteArray headLineBytes(const PageHead& head);

// `file` with the lines between its <head> and <title> lines made those of `head`, every
// other byte kept; none when the file does not begin as the program writes its files, or
// holds lines there that the program never writes.
std::optional<QByteArray> withHeadLines(const QByteArray& file, const PageHead& head);

} // namespace pkp
