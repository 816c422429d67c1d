// SPDX-License-Identifier: GPL-3.0-or-later
#include "color_schemes.h"

#include <array>

namespace pkp {

// Turns a colour scheme number into the opening body tag of an HTML page, with its text,
// background and link colours.
QString bodyTagForColor(int scheme)
{
    // The array's size is kColorSchemeCount, so raising that count without adding a row would
    // leave a null pointer at the end.
    static constexpr std::array<const char*, kColorSchemeCount> kTags = {
        R"(<body text="#000000" bgcolor="#C0C0C0" link="#0000EE" vlink="#551A8B" alink="#FF0000">)",
        R"(<body text="#000000" bgcolor="#FFF0F0" link="#FF0000" vlink="#800080" alink="#0000FF">)",
        R"(<body text="#000000" bgcolor="#FFFFC0" link="#0000FF" vlink="#800080" alink="#FF00FF">)",
        R"(<body text="#400040" bgcolor="#FFFF80" link="#0000FF" vlink="#008000" alink="#FF0080">)",
        R"(<body text="#000000" bgcolor="#C0C0FF" link="#0000FF" vlink="#800080" alink="#FF0080">)",
        R"(<body text="#000000" bgcolor="#8080C0" link="#FFFFFF" vlink="#800080" alink="#FFFF00">)",
        R"(<body text="#000080" bgcolor="#FFC040" link="#0000FF" vlink="#008000" alink="#00FFFF">)",
    };
    if (scheme < 1 || scheme > kColorSchemeCount)
        return QStringLiteral("<body>");
    // Schemes count from 1 and the array from 0: scheme 3 takes kTags[2], with background #FFFFC0.
    return QString::fromLatin1(kTags[std::size_t(scheme - 1)]);
}

} // namespace pkp
