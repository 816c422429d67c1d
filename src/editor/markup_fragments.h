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
// With words for those who cannot see the picture as its alt; without them, as it always was.
QString imageFragment(const QString& fileName, const QString& alt = {});

// The reading shown above the text, with brackets for browsers that show no ruby.
QString rubyFragment(const QString& base, const QString& reading);

// Whether a typed text holds a character that markup reads as its own: < > & ".
bool holdsMarkupCharacters(const QString& typed);

// Why an image name is refused; Ok when it may be inserted.
enum class ImageNameCheck { Ok, TooShort, NotAPicture };
ImageNameCheck checkImageName(const QString& typed);

} // namespace pkp
