// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace pkp {

// The pieces of markup the HTML menu puts into a page text. Nothing typed is escaped.
QString linkFragment(const QString& name, const QString& url);

struct Emphasis {
    bool bold = false;
    bool red = false;
    bool blink = false;
    bool center = false;
    bool any() const { return bold || red || blink || center; }
};
// Opening tags in the order bold, red, blink, centre, then the word, then the closing
// tags in that same order (not reversed).
QString emphasisFragment(const QString& word, const Emphasis& emphasis);

QString ruleFragment();
// The name stands bare unless a browser would misread it so; then it is quoted.
QString imageFragment(const QString& fileName);

// Why an image name is refused; Ok when it may be inserted.
enum class ImageNameCheck { Ok, TooShort, NotAPicture };
ImageNameCheck checkImageName(const QString& typed);

} // namespace pkp
