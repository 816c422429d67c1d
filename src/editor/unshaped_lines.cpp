// SPDX-License-Identifier: GPL-3.0-or-later
#include "unshaped_lines.h"

#include <QFont>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <optional>

namespace pkp {

namespace {

// The features HarfBuzz turns on by itself for horizontal text, bar "ccmp", which fonts use
// to compose a letter with the marks after it: lines holding a mark are shaped.
constexpr std::array<const char*, 21> kDefaultFeatures = {
    "abvm", "blwm", "calt", "clig", "curs", "dist", "dnom", "frac", "kern", "liga", "locl",
    "ltra", "ltrm", "mark", "mkmk", "numr", "rand", "rclt", "rlig", "rvrn", "trak"};

// Tables whose mere presence changes how a line is shaped.
constexpr std::array<const char*, 6> kShapingTables = {"kern", "kerx", "morx",
                                                       "mort", "trak", "fvar"};

quint16 word(const QByteArray& table, qsizetype at)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(table.constData()) + at);
}

// The feature tags listed in a GSUB or GPOS table; nullopt when the table is cut short.
std::optional<QList<QByteArray>> featureTags(const QByteArray& table)
{
    if (table.isEmpty())
        return QList<QByteArray>();
    if (table.size() < 10)
        return std::nullopt;
    const qsizetype list = word(table, 6);
    if (list + 2 > table.size())
        return std::nullopt;
    const int count = word(table, list);
    if (list + 2 + qsizetype(count) * 6 > table.size())
        return std::nullopt;
    QList<QByteArray> tags;
    for (int i = 0; i < count; ++i)
        tags << table.mid(list + 2 + qsizetype(i) * 6, 4);
    return tags;
}

bool turnsOnNothing(const QByteArray& table)
{
    const auto tags = featureTags(table);
    return tags && std::none_of(kDefaultFeatures.begin(), kDefaultFeatures.end(),
                                [&](const char* tag) { return tags->contains(tag); });
}

bool plainFont(const QRawFont& font)
{
    if (!font.isValid())
        return false;
    for (const char* table : kShapingTables) {
        if (!font.fontTable(table).isEmpty())
            return false;
    }
    return turnsOnNothing(font.fontTable("GSUB")) && turnsOnNothing(font.fontTable("GPOS"));
}

// Characters that are drawn one glyph each, with no mark, joining or variation to apply:
// ASCII, Latin-1, punctuation and symbols, kana, CJK ideographs and full- and half-width forms.
bool simpleCharacter(char16_t c)
{
    if (c < 0x80)
        return c >= 0x20 && c < 0x7F;
    constexpr std::array<std::pair<char16_t, char16_t>, 13> ranges = {{
        {0x00A0, 0x00AC},
        {0x00AE, 0x00FF},
        {0x2010, 0x2027},
        {0x2030, 0x205E},
        {0x2100, 0x27BF},
        {0x3000, 0x3029},
        {0x3030, 0x3096},
        {0x309B, 0x30FF},
        {0x3190, 0x33FF},
        {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},
        {0xF900, 0xFAFF},
        {0xFF01, 0xFFEF},
    }};
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

} // namespace

UnshapedLines::UnshapedLines(const QFont& font)
    : font_(QRawFont::fromFont(font)), fontAllows_(plainFont(font_))
{
}

bool UnshapedLines::lineAllows(QStringView line)
{
    if (!fontAllows_)
        return false;
    // A tab is no glyph: it only moves on to the next stop.
    return std::all_of(line.begin(), line.end(), [this](QChar c) {
        return c == u'\t' || (simpleCharacter(c.unicode()) && fontHolds(c.unicode()));
    });
}

bool UnshapedLines::fontHolds(char16_t c)
{
    // A character from another font would be drawn with that font's features.
    if (held_.empty())
        held_.resize(0x10000);
    unsigned char& held = held_[c];
    if (held == 0)
        held = font_.supportsCharacter(QChar(c)) ? 1 : 2;
    return held == 1;
}

} // namespace pkp
