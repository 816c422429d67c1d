// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_block.h"

#include "cp932_writer.h"

#include <algorithm>

namespace pkp {

namespace {

// Keeps the index's encoded link lines up to date by finding the run of rows that changed between
// an equal head and an equal tail. bytesFor compares the new pages with rows_, encodes that run
// alone into spare_ between copies of the kept bytes, then swaps the two buffers. rows_, ends_ and
// block_ describe the same rows and must change together.
bool shared(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// Only what a link line shows: the colour is not in it. Equal texts held in other copies
// (a project opened again) are taken over, so the next comparison is a cheap one.
bool sameLink(PageRow& kept, const PageRow& page)
{
    if (shared(kept.fileName, page.fileName) && shared(kept.title, page.title))
        return true;
    if (kept.fileName != page.fileName || kept.title != page.title)
        return false;
    kept.fileName = page.fileName;
    kept.title = page.title;
    return true;
}

} // namespace

void writeLinkLine(Cp932Writer& out, QStringView target, QStringView caption)
{
    out.ascii("<p><a href=\"");
    out.text(target);
    out.ascii("\">");
    out.text(caption);
    out.ascii("</a></p>\r\n");
}

const QByteArray& LinkBlock::bytesFor(std::span<const PageRow> pages)
{
    const int m = int(rows_.size());
    const int n = int(pages.size());
    const int common = std::min(m, n);
    int prefix = 0;
    while (prefix < common && sameLink(rows_[std::size_t(prefix)], pages[std::size_t(prefix)]))
        ++prefix;
    int suffix = 0;
    // Capped so that no row counts twice: going from A, A to A gives prefix 1 and suffix 0, and
    // the second row is the one dropped.
    while (suffix < common - prefix &&
           sameLink(rows_[std::size_t(m - 1 - suffix)], pages[std::size_t(n - 1 - suffix)]))
        ++suffix;
    if (prefix == m && prefix == n)
        return block_;

    // Start of a row's line, which is the end of the line before it; row 0 starts at 0.
    const auto endOf = [this](int row) { return row > 0 ? ends_[std::size_t(row - 1)] : 0; };
    const qsizetype keptHead = endOf(prefix);
    const qsizetype keptTail = endOf(m - suffix);
    std::vector<qsizetype> middle;
    middle.reserve(std::size_t(n - suffix - prefix));
    // Built in spare_ since block_ is still being read for the kept lines; 80 bytes for each added
    // row is only a starting size.
    Cp932Writer out(spare_, block_.size() + 80 * (n - m));
    out.bytes(QByteArrayView(block_).first(keptHead));
    for (int i = prefix; i < n - suffix; ++i) {
        const PageRow& page = pages[std::size_t(i)];
        writeLinkLine(out, page.fileName, page.title);
        middle.push_back(out.written());
    }
    // Taken before the tail is copied: if it began at 140 and now begins at 143, its ends move by
    // 3.
    const qsizetype shift = out.written() - keptTail;
    out.bytes(QByteArrayView(block_).sliced(keptTail));
    out.finish();
    std::swap(block_, spare_);

    ends_.erase(ends_.begin() + prefix, ends_.begin() + (m - suffix));
    ends_.insert(ends_.begin() + prefix, middle.begin(), middle.end());
    for (auto end = ends_.begin() + (n - suffix); end != ends_.end(); ++end)
        *end += shift;
    rows_.erase(rows_.begin() + prefix, rows_.begin() + (m - suffix));
    rows_.insert(rows_.begin() + prefix, pages.begin() + prefix, pages.begin() + (n - suffix));
    return block_;
}

} // namespace pkp
