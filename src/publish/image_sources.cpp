// SPDX-License-Identifier: GPL-3.0-or-later
#include "image_sources.h"

#include "text_file.h"

#include <optional>

namespace pkp {

namespace {

// Collects the image references of a page's HTML with plain byte searches instead of a parser.
// imageSources walks from one img tag to the next and bounds each by the following '>', and
// srcValue looks for the attribute between those bounds. Both search a lower-cased copy, but the
// value is cut from the original bytes, which works because lowering keeps each byte at its
// offset.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

qsizetype skipBlanks(const QByteArray& text, qsizetype pos, qsizetype stop)
{
    while (pos < stop && isBlank(text[pos]))
        ++pos;
    return pos;
}

// The value of the src attribute inside one tag, from `from` up to `stop`.
std::optional<QString> srcValue(const QByteArray& page, const QByteArray& lower, qsizetype from,
                                qsizetype stop)
{
    for (qsizetype src = lower.indexOf("src", from); src >= 0 && src < stop;
         src = lower.indexOf("src", src + 3)) {
        // A blank must stand before the name, so data-src is passed over. The index cannot be
        // negative, as the search starts behind the tag name.
        if (!isBlank(lower[src - 1]))
            continue;
        qsizetype pos = skipBlanks(lower, src + 3, stop);
        if (pos >= stop || lower[pos] != '=')
            continue;
        pos = skipBlanks(lower, pos + 1, stop);
        qsizetype valueEnd = pos;
        if (pos < stop && (lower[pos] == '"' || lower[pos] == '\'')) {
            const char quote = lower[pos++];
            valueEnd = lower.indexOf(quote, pos);
            if (valueEnd < 0 || valueEnd > stop)
                valueEnd = stop;
        } else {
            while (valueEnd < stop && !isBlank(lower[valueEnd]))
                ++valueEnd;
        }
        // Page files are code page 932, and so are the names they hold.
        return decodeCp932(page.mid(pos, valueEnd - pos)).trimmed();
    }
    return std::nullopt;
}

} // namespace

QStringList imageSources(const QByteArray& page)
{
    // Lowering may alter the second byte of a two-byte character, so this copy serves searching
    // only.
    const QByteArray lower = page.toLower();
    QStringList sources;
    for (qsizetype at = lower.indexOf("<img"); at >= 0; at = lower.indexOf("<img", at + 4)) {
        const qsizetype end = lower.indexOf('>', at);
        // A tag left open at the end of the page runs to the last byte.
        const qsizetype stop = end < 0 ? lower.size() : end;
        if (const auto value = srcValue(page, lower, at + 4, stop))
            sources.append(*value);
    }
    return sources;
}

} // namespace pkp
