// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project_types.h"

#include <climits>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace pkp {

// What became of a page list, change by change, so that each keeper of a copy of it (the
// stored rows, the link lines of index.htm) asks which rows may differ since it last looked
// instead of comparing every row.
class PageChangeLog {
public:
    // Rows before `head` and the last `tail` rows are those that stood there then.
    struct Span {
        int head = INT_MAX;
        int tail = INT_MAX;
    };

    std::uint64_t revision() const { return revision_; }
    // A new list: what came before is no longer known.
    void restart(std::span<const PageRow> rows)
    {
        ++revision_;
        oldest_ = revision_;
        events_.clear();
        seen(rows);
    }
    // Positions are 0-based page indexes; `rows` is the list after the change.
    void changedAt(int position, std::span<const PageRow> rows)
    {
        add(position, int(rows.size()) - position - 1, rows);
    }
    void insertedAt(int position, std::span<const PageRow> rows)
    {
        add(position, int(rows.size()) - position - 1, rows);
    }
    void removedAt(int position, std::span<const PageRow> rows)
    {
        add(position, int(rows.size()) - position, rows);
    }

    // True when `rows` is the list these changes are of.
    bool covers(std::span<const PageRow> rows) const
    {
        return rows.data() == data_ && rows.size() == size_;
    }
    // What may differ between the list at `since` and now; none when that is not known.
    std::optional<Span> since(std::uint64_t since) const
    {
        if (since < oldest_ || since > revision_)
            return std::nullopt;
        Span span;
        for (auto event = events_.rbegin(); event != events_.rend() && event->revision > since;
             ++event) {
            span.head = std::min(span.head, event->head);
            span.tail = std::min(span.tail, event->tail);
        }
        return span;
    }

private:
    static constexpr std::size_t kKept = 256;

    struct Event {
        std::uint64_t revision;
        int head;
        int tail;
    };

    void add(int head, int tail, std::span<const PageRow> rows)
    {
        events_.push_back({++revision_, std::max(head, 0), std::max(tail, 0)});
        if (events_.size() > kKept) {
            events_.pop_front();
            oldest_ = events_.front().revision - 1;
        }
        seen(rows);
    }
    void seen(std::span<const PageRow> rows)
    {
        data_ = rows.data();
        size_ = rows.size();
    }

    std::deque<Event> events_;
    std::uint64_t revision_ = 0;
    std::uint64_t oldest_ = 0; // the earliest revision the events still reach back to
    const PageRow* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace pkp
