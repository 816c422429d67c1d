// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_block.h"

#include "cp932_writer.h"

#include <algorithm>

namespace pkp {

namespace {

// Keeps the encoded link lines of a list of pages and, on an update, finds the rows alike at the
// front and at the back, so that only the stretch between is encoded and spliced in. Rows, line
// ends and block must change together, as each update works out its offsets from the last one.
// Texts that share their data count as equal without a look at their characters.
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
    update(pages);
    return block_;
}

LinkBlock::Edit LinkBlock::update(std::span<const PageRow> pages)
{
    const int m = int(rows_.size());
    const int n = int(pages.size());
    const int common = std::min(m, n);
    const bool followed = changes_ && changes_->covers(pages);
    std::optional<PageChangeLog::Span> alike;
    if (followed && revision_)
        alike = changes_->since(*revision_);
    // Cleared for a list the log does not cover: a revision left over from before would let the
    // next update skip rows that have changed since.
    revision_ = followed ? std::optional<std::uint64_t>(changes_->revision()) : std::nullopt;
    int prefix = alike ? std::min(alike->head, common) : 0;
    while (prefix < common && sameLink(rows_[std::size_t(prefix)], pages[std::size_t(prefix)]))
        ++prefix;
    // Bounded by what the prefix left, so no row counts twice: from two equal rows to one, the
    // prefix takes 1, the suffix 0, and the second line is removed.
    int suffix = alike ? std::min(alike->tail, common - prefix) : 0;
    while (suffix < common - prefix &&
           sameLink(rows_[std::size_t(m - 1 - suffix)], pages[std::size_t(n - 1 - suffix)]))
        ++suffix;
    if (prefix == m && prefix == n)
        return {};

    const auto endOf = [this](int row) { return row > 0 ? ends_[std::size_t(row - 1)] : 0; };
    Edit edit;
    edit.at = endOf(prefix);
    edit.removed = endOf(m - suffix) - edit.at;
    std::vector<qsizetype> middle;
    middle.reserve(std::size_t(n - suffix - prefix));
    {
        Cp932Writer out(edit.inserted, 80 * qsizetype(n - suffix - prefix));
        for (int i = prefix; i < n - suffix; ++i) {
            const PageRow& page = pages[std::size_t(i)];
            writeLinkLine(out, page.fileName, page.title);
            middle.push_back(edit.at + out.written());
        }
        out.finish();
    }
    // In place: only the lines behind the change move.
    block_.replace(edit.at, edit.removed, edit.inserted);
    // If lines of 40, 50 and 60 bytes get a middle one of 55, 50 bytes at 40 give way, the shift
    // is 5, and the ends 40, 90, 150 become 40, 95, 155.
    const qsizetype shift = edit.inserted.size() - edit.removed;

    ends_.erase(ends_.begin() + prefix, ends_.begin() + (m - suffix));
    ends_.insert(ends_.begin() + prefix, middle.begin(), middle.end());
    for (auto end = ends_.begin() + (n - suffix); end != ends_.end(); ++end)
        *end += shift;
    rows_.erase(rows_.begin() + prefix, rows_.begin() + (m - suffix));
    rows_.insert(rows_.begin() + prefix, pages.begin() + prefix, pages.begin() + (n - suffix));
    return edit;
}

} // namespace pkp
