// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_head.h"

#include <array>

namespace pkp {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kOpening = "<html>\r\n<head>\r\n";
constexpr std::string_view kTitleLine = "<title>\r\n";
// The lines withHeadLines may take out. A line added to headLineBytes must be added here too, or
// files holding it could no longer be given another head.
constexpr std::array<std::string_view, 4> kKnownLines = {kCharsetLine, kViewportLine,
                                                         kPhoneStyleLine, kRobotsMetaLine};

void addLine(QByteArray& out, std::string_view line)
{
    out.append(line.data(), qsizetype(line.size()));
    out.append(kLineEnd.data(), qsizetype(kLineEnd.size()));
}

bool isKnownLine(QByteArrayView line)
{
    for (std::string_view known : kKnownLines) {
        if (line == QByteArrayView(known.data(), qsizetype(known.size())))
            return true;
    }
    return false;
}

} // namespace

QByteArray robotsFileContent()
{
    return QByteArrayLiteral("User-agent: *\nDisallow: /\n");
}

QByteArray headLineBytes(const PageHead& head)
{
    QByteArray out;
    // The code page first: a browser looks for it within the file's first 1,024 bytes.
    if (head.charset)
        addLine(out, kCharsetLine);
    if (head.phone) {
        addLine(out, kViewportLine);
        addLine(out, kPhoneStyleLine);
    }
    if (head.robots)
        addLine(out, kRobotsMetaLine);
    return out;
}

// Walks line by line from behind <head> to <title>, passing over known lines, then joins the
// opening, the new lines and the rest. Nothing is built until <title> is found, so an unexpected
// line ends in none, not in a half-changed page.
std::optional<QByteArray> withHeadLines(const QByteArray& file, const PageHead& head)
{
    const QByteArrayView opening(kOpening.data(), qsizetype(kOpening.size()));
    if (!file.startsWith(opening))
        return std::nullopt;
    qsizetype pos = opening.size();
    for (;;) {
        // indexOf takes zero-terminated text here; data() serves because the view covers a whole
        // literal.
        const qsizetype end = file.indexOf(kLineEnd.data(), pos);
        if (end < 0)
            return std::nullopt;
        // The slice keeps its CR LF because kTitleLine includes one; the known lines do not, so
        // two bytes are chopped off for them below.
        const QByteArrayView line = QByteArrayView(file).sliced(pos, end - pos + 2);
        if (line == QByteArrayView(kTitleLine.data(), qsizetype(kTitleLine.size())))
            break;
        if (!isKnownLine(line.chopped(2)))
            return std::nullopt;
        pos = end + 2;
    }
    const QByteArray lines = headLineBytes(head);
    QByteArray out;
    // The old lines take up pos - opening.size() bytes. The opening has 16, so in a file without
    // added lines `pos` is still 16 and nothing is subtracted.
    out.reserve(file.size() - (pos - opening.size()) + lines.size());
    out.append(opening);
    out.append(lines);
    // `pos` is where the <title> line begins, so that line is copied along with all that follows.
    out.append(QByteArrayView(file).sliced(pos));
    return out;
}

} // namespace pkp
