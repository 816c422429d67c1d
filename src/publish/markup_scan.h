// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace pkp {

// One address or name a page's markup holds, as written (code page 932 bytes, quotes removed).
struct MarkupRef {
    enum Kind : std::uint8_t {
        Link,    // href of <a>, <area>, <link>
        Picture, // src of <img>
        Source,  // src of any other tag (<script>, <iframe>, …)
        Anchor,  // a name a link can lead to: name of <a>, id of any tag
    };
    Kind kind = Link;
    bool quoted = false;
    bool hasAlt = false; // Picture: the tag has an alt attribute
    int line = 0;        // from 1, in the file
    QByteArray value;
    // Link and Picture written without quotes: the bare words that follow in the tag, which a
    // browser reads as attributes of their own ("photo.jpg" of `src=my photo.jpg`).
    QByteArray cutOff;
};

// The references of a page, in the order they stand. Comments, "<!…>" markers and the bodies of
// <script> and <style> hold none.
void scanMarkup(const QByteArray& page, std::vector<MarkupRef>& refs);

} // namespace pkp
