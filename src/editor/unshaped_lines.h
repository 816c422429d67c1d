// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRawFont>
#include <QStringView>

#include <vector>

class QFont;

namespace pkp {

// Which lines a font draws the same without OpenType shaping as with it: Japanese and
// ASCII text, in a font that kerns, ligates and substitutes none of it (the IPA fonts).
// Shaping is most of what laying out a line costs.
class UnshapedLines {
public:
    explicit UnshapedLines(const QFont& font);

    // False: the font's features could change such text, so every line is shaped.
    bool fontAllows() const { return fontAllows_; }
    // Every character is one the font itself holds and draws alike without shaping.
    bool lineAllows(QStringView line);

private:
    bool fontHolds(char16_t c);

    QRawFont font_;
    bool fontAllows_ = false;
    std::vector<unsigned char> held_; // per character of the basic plane: 0 not looked up yet
};

} // namespace pkp
